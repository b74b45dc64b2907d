// Rendering: sprites loaded by resource path, the painter every drawing goes through, and
// the renderer components of the scene (sprites, trails, text in the world).
//
// Coordinates: world space is scene units with y up, seen through a camera; screen space is
// pixels with the origin at the bottom left and y up (the same as Input::stroke().position).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/reflection.h"

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;  // x, y: bottom-left corner
    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 center() const { return {x + width / 2, y + height / 2}; }
    constexpr bool Contains(Vector2 p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
    constexpr bool operator==(const Rect&) const = default;
};

// 2D affine placement: p' = (a*x + c*y + tx, b*x + d*y + ty).
struct Affine2D {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    static Affine2D Translate(Vector2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static Affine2D Scale(Vector2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    static Affine2D Rotate(float degrees);
    // Translate * Rotate * Scale.
    static Affine2D TRS(Vector2 position, float degrees, Vector2 scale);
    // The world placement of a transform seen along the z axis (mirroring included).
    static Affine2D FromTransform(const Transform& t);
    // Maps the rectangle's unit square onto `r`.
    static Affine2D FromRect(const Rect& r) { return {r.width, 0, 0, r.height, r.x, r.y}; }
    Affine2D operator*(const Affine2D& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vector2 ApplyVector(Vector2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    float Determinant() const { return a * d - b * c; }
    Affine2D Inverse() const;
};

// ---------------------------------------------------------------------------------------
// Sprites

struct SpriteImage;  // the picture a sprite is cut from (engine-internal)

// A region of a picture with its size in scene units. Immutable once loaded; shared.
class Sprite {
  public:
    std::string name;  // sheet entry name, or the last segment of the resource path
    std::string path;  // resource path it was loaded by ("Sprites/Goal", "Skin/01/x#x_0")
    Rect rect;         // in source pixels (SVG pixels / PNG pixels), from the bottom left
    float pixelsPerUnit = 100;
    Vector2 pivot{0.5f, 0.5f};       // normalised from the bottom left of `rect`
    float border[4] = {0, 0, 0, 0};  // nine-slice border in source pixels: left, bottom, right, top

    // Size in scene units.
    Vector2 size() const { return {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit}; }
    // The rectangle the sprite covers in its own local units, pivot at the origin.
    Rect localBounds() const;
    bool hasBorder() const {
        return border[0] > 0 || border[1] > 0 || border[2] > 0 || border[3] > 0;
    }

    std::shared_ptr<SpriteImage> image;  // engine-internal
};

// A shared handle to a loaded sprite; empty means "no sprite" (nothing is drawn). It is the
// field type for sprites in scene and template data: the JSON value is the sprite's resource
// path ("Sprites/Goal"), a sheet entry ("Skin/01/character_01#character_01_0") or null.
class SpriteRef {
  public:
    SpriteRef() = default;
    SpriteRef(std::nullptr_t) {}
    SpriteRef(std::shared_ptr<const Sprite> s) : sprite_(std::move(s)) {}
    const Sprite* get() const { return sprite_.get(); }
    const Sprite* operator->() const { return sprite_.get(); }
    const Sprite& operator*() const { return *sprite_; }
    explicit operator bool() const { return sprite_ != nullptr; }
    bool operator==(const SpriteRef& o) const { return sprite_ == o.sprite_; }
    const std::shared_ptr<const Sprite>& shared() const { return sprite_; }

  private:
    std::shared_ptr<const Sprite> sprite_;
};
SUNRISE_DECLARE_CODEC(SpriteRef);

namespace Sprites {
// One sprite: "Sprites/Goal" (the whole picture) or "Sheet#entry". Empty, after one error
// line naming the file, when the file is missing or cannot be read; later calls for the same
// path return the cached result without another line.
SpriteRef Load(const std::string& path);
// Every sprite of a sheet in the sheet's order; a picture without a sheet file gives one
// sprite covering it all.
std::vector<SpriteRef> LoadAll(const std::string& sheetPath);
// The first sprite of the sheet whose name is exactly `name`; empty if there is none.
SpriteRef Load(const std::string& sheetPath, const std::string& name);
// Pictures are rasterised at this many device pixels per source pixel (Display::Init picks
// it from the screen size so sprites stay crisp at 1080x1920) where the size they are shown
// at is not known: PNGs, triangles. SVGs drawn as quads get rasters of the size shown
// (Graphics::SizedRasterSteps). Affects later loads only.
void SetRasterScale(float scale);
float rasterScale();
// Drops every cached sprite and picture (tests, shutdown).
void ClearCache();
// Built-in sprites: a white square and a soft round dot (particles, fills).
SpriteRef White();
SpriteRef SoftDot();
}  // namespace Sprites

// ---------------------------------------------------------------------------------------
// Drawing

enum class BlendMode { Alpha, Additive };

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

struct TextStyle {
    float size = 1;  // em height in units of the space drawn in
    Color color = Color::White();
    TextAnchor anchor = TextAnchor::MiddleCenter;  // also the alignment of the lines
    bool bold = true;  // DejaVu Sans Bold, else DejaVu Sans; missing glyphs from the fallback font
};

struct Vertex2D {
    Vector2 position;  // in the painter's space
    Color color = Color::White();
    Vector2 uv;  // normalised within the sprite's rect, from its bottom left
};

// Immediate drawing into the current frame in one space. Calls are drawn in call order.
// Obtained from the render system while it draws (renderers, drawers, submitted items).
class Painter {
  public:
    virtual ~Painter() = default;

    // The textured (or, with no sprite, solid) quad: `placement` maps the unit square onto
    // the space; `uv` is the part of the sprite shown, normalised from its bottom left.
    virtual void Quad(const Sprite* sprite, const Affine2D& placement, Color color,
                      Rect uv = {0, 0, 1, 1}, bool flipX = false, bool flipY = false) = 0;
    // Triangles (three vertices each), textured by `sprite` or solid when it is null.
    virtual void Triangles(const Sprite* sprite, const Vertex2D* vertices, size_t count) = 0;
    virtual void Text(std::string_view utf8, const Affine2D& placement, const TextStyle& style) = 0;
    // Text laid out in `box` (wrapped at its width when `wrap`), aligned by style.anchor.
    virtual void TextInRect(std::string_view utf8, const Rect& box, const TextStyle& style,
                            bool wrap) = 0;
    // Size of the text's box in units of this space, unwrapped.
    virtual Vector2 MeasureText(std::string_view utf8, const TextStyle& style) = 0;

    virtual void SetBlendMode(BlendMode mode) = 0;
    // Screen space only: clips later drawing to `r` (intersected with the current clip).
    virtual void PushClip(const Rect& r) = 0;
    virtual void PopClip() = 0;
    // Device pixels per unit of this space (1 in screen space, the camera's scale in world).
    virtual float pixelsPerUnit() const = 0;

    // While set, quads take their sprite's raster as if drawn by `placement` (in this
    // space) whatever their own size: for sprites animated in size (particles growing or
    // shrinking), which would otherwise get a new raster for every size step they pass.
    void SetRasterPlacement(std::optional<Affine2D> placement) { rasterPlacement_ = placement; }

    // Conveniences built on Quad.
    // A sprite at its natural size placed by `objectPlacement` (its pivot at the origin).
    void DrawSprite(const Sprite& s, const Affine2D& objectPlacement, Color color,
                    bool flipX = false, bool flipY = false);
    // A sprite (or solid colour when null) stretched over `r`.
    void Image(const Sprite* s, const Rect& r, Color color) {
        Quad(s, Affine2D::FromRect(r), color);
    }
    // Nine-sliced over `r`; the border keeps its size: `borderScale` units per source pixel.
    // `placement` maps `r`'s coordinates into the space (a sliced sprite renderer's object).
    void NineSlice(const Sprite& s, const Rect& r, Color color, float borderScale,
                   const Affine2D& placement = Affine2D{});
    // Filled rectangle; rounded corners (anti-aliased) when `cornerRadius` > 0.
    void FillRect(const Rect& r, Color color, float cornerRadius = 0);

  protected:
    // While NineSlice draws: the pieces' pictures are sized for the border (`borderScale`
    // units of `placement` per source pixel), not for the stretched centre; `centre` marks
    // the middle piece.
    struct Slicing {
        float borderScale = 0;
        Affine2D placement;
        bool centre = false;
    };
    Slicing slicing_;
    std::optional<Affine2D> rasterPlacement_;
};

// Something that draws itself each frame: world drawers are sorted with the scene's
// renderers, screen drawers (UI canvases) are drawn after every camera, by drawOrder.
class Drawer {
  public:
    virtual ~Drawer();
    // World: sorting order, then z (farther first), then registration order.
    // Screen: drawOrder, then registration order.
    virtual int drawOrder() const { return 0; }
    virtual float drawZ() const { return 0; }
    virtual void Draw(Painter& painter) = 0;
};

namespace Graphics {
enum class Space { World, Screen };
void AddDrawer(Drawer* d, Space space);
void RemoveDrawer(Drawer* d);  // also done by ~Drawer
// One-shot drawing for this frame only (cleared at the end of the frame, drawn or not).
void Submit(Space space, int sortingOrder, float z, std::function<void(Painter&)> draw);
// Texture switches and draw calls of the last rendered frame (for benchmarks and tuning).
struct FrameStats {
    int drawCalls = 0;
    int textureSwitches = 0;
    int items = 0;
};
FrameStats lastFrameStats();

// Limits of the renderer's textures.
// Pictures up to OwnTextureAbove pixels on each side share atlas pages of AtlasPageSize
// pixels square (at most MaxAtlasPages of them); larger ones, or any that no longer fit, get
// a texture of their own (scaled down to the GPU's largest texture if needed). Each packed
// picture is surrounded by AtlasPadding pixels.
constexpr int AtlasPageSize = 2048;
constexpr int OwnTextureAbove = 1024;
constexpr int MaxAtlasPages = 64;
constexpr int AtlasPadding = 2;
// SVG pictures are rasterised at the size they are shown, in steps of 1/SizedRasterSteps
// of an octave (a scale that holds still for SizedRasterSettleFrames frames gets a raster
// of its own exact size); those rasters hold at most MaxSizedRasterBytes, none larger than
// MaxSizedRasterSide pixels on a side.
constexpr int SizedRasterSteps = 8;
constexpr int SizedRasterSettleFrames = 20;
constexpr size_t MaxSizedRasterBytes = size_t(96) << 20;
constexpr int MaxSizedRasterSide = 4096;
// A picture file asking for more than this is refused with an error line: an SVG whose
// root element declares a side above MaxPictureSide pixels or an area above
// MaxPictureBytes / 4 pixels (any raster of it is still at most MaxSizedRasterSide a side), a
// PNG (decoded at its own size) above MaxSizedRasterSide a side.
constexpr double MaxPictureSide = 65536;
constexpr double MaxPictureBytes = double(uint64_t(1) << 32);
// Glyphs are cached per code point, pixel size and weight, on at most MaxGlyphPages pages
// of GlyphPageSize pixels square; when those are full they start over (glyphs still in use
// are packed again), and past MaxCachedGlyphs cached glyphs the cache is emptied.
constexpr int GlyphPageSize = 1024;
constexpr int MaxGlyphPages = 4;
constexpr int MaxCachedGlyphs = 6000;
}  // namespace Graphics

// ---------------------------------------------------------------------------------------
// Renderer components

// Base of everything the cameras draw from the scene.
class Renderer : public Component {
    SUNRISE_TYPE(Renderer)
  public:
    int sortingOrder = 0;
    // Multiplies the renderer's own colour (what the game calls the material colour).
    Color materialColor = Color::White();
    // Draws this renderer in world space.
    virtual void Render(Painter& painter) = 0;
    // Position along z for sorting (farther from the camera is drawn first).
    virtual float SortZ() const;
};

class SpriteRenderer : public Renderer {
    SUNRISE_TYPE(SpriteRenderer)
  public:
    enum class DrawMode : int32_t { Simple = 0, Tiled = 1, Sliced = 2 };
    SpriteRef sprite;
    Color color = Color::White();
    Vector2 size{0, 0};  // drawn size in local units; 0 = the sprite's own size
    bool flipX = false;
    bool flipY = false;
    // Tiled repeats the sprite along local y so that stretching the object by its y scale
    // adds repeats instead of smearing one copy. Sliced stretches a bordered sprite to
    // `size` keeping its border (blocks, walls).
    DrawMode drawMode = DrawMode::Simple;

    // The size drawn in local units: `size`, or the sprite's own when `size` is unset.
    Vector2 DrawnSize() const;
    void Render(Painter& painter) override;
};

// A ribbon behind a moving object. Switching it off clears the ribbon, so an object that is
// moved while its trail is off does not leave a streak when it is switched on again.
class TrailRenderer : public Renderer {
    SUNRISE_TYPE(TrailRenderer)
  public:
    float time = 0.3f;  // seconds a point lives (scaled time)
    float startWidth = 0.3f;
    float endWidth = 0.0f;
    Color startColor = Color::White();
    Color endColor{1, 1, 1, 0};
    float minVertexDistance = 0.05f;
    bool emitting = true;

    void Clear();
    size_t pointCount() const { return points_.size(); }
    // Engine: samples the object's position (called after routines each frame).
    void Tick(float deltaTime);
    void OnDisable() override { Clear(); }
    void Render(Painter& painter) override;

  private:
    struct Point {
        Vector2 position;
        float age;
    };
    std::vector<Point> points_;
};

// Text in the world (the time bomb's countdown, the swing's label).
class TextMesh : public Renderer {
    SUNRISE_TYPE(TextMesh)
  public:
    std::string text;
    // Letter height in scene units = characterSize * fontSize / 10 (fontSize 0 counts as 10).
    float characterSize = 1;
    int32_t fontSize = 0;
    Color color = Color::White();
    TextAnchor anchor = TextAnchor::MiddleCenter;
    bool bold = true;

    float LetterHeight() const {
        return characterSize * float(fontSize > 0 ? fontSize : 10) / 10.f;
    }
    void Render(Painter& painter) override;
};
