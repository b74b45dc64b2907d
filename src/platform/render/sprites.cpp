// Sprite loading: SVG or PNG pictures by resource path, optional sprite and sheet files,
// a cache by path, the built-in sprites and the scene-data codec for sprite fields.
#include <SDL_image.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/detail/json_node.h"
#include "platform/core/detail/json_parse.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/render/detail/render_backend.h"

namespace {
struct SheetEntry {
    bool failed = false;
    std::vector<SpriteRef> sprites;
};
struct SpriteCache {
    std::map<std::string, SheetEntry> sheets;
    std::map<std::string, SpriteRef> reportedMissing;  // "sheet#name" already reported
    float rasterScale = 1;
    SpriteRef white, softDot, disc;
};
SpriteCache& C() {
    static SpriteCache c;
    return c;
}

std::string ReadFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Pixels per unit of the lengths an SVG's width and height may be given in (CSS units).
bool SvgUnitPixels(const std::string& unit, double& px) {
    static const std::pair<const char*, double> units[] = {
        {"", 1},    {"px", 1},         {"pt", 96.0 / 72}, {"pc", 16},
        {"in", 96}, {"cm", 96 / 2.54}, {"mm", 96 / 25.4}};
    for (const auto& [name, value] : units)
        if (unit == name) return px = value, true;
    return false;
}

// The picture's size in SVG pixels from the root element: width/height when given in
// absolute units, else the viewBox. Empty `error` and false when neither is given; an
// error when the size given is not one (negative, zero, not a number) or past what a
// picture may ask for (Graphics::MaxPictureSide, Graphics::MaxPictureBytes): such a
// picture is never handed to the rasteriser.
bool SvgNaturalSize(const std::string& text, float& w, float& h, std::string& error) {
    error.clear();
    size_t start = text.find("<svg");
    if (start == std::string::npos) return false;
    size_t end = text.find('>', start);
    if (end == std::string::npos) return false;
    std::string tag = text.substr(start, end - start);
    auto attr = [&](const std::string& name, bool& found) -> std::string {
        size_t p = 0;
        found = false;
        while ((p = tag.find(name, p)) != std::string::npos) {
            bool boundary = p > 0 && (std::isspace(static_cast<unsigned char>(tag[p - 1])));
            size_t q = p + name.size();
            while (q < tag.size() && std::isspace(static_cast<unsigned char>(tag[q]))) ++q;
            if (boundary && q < tag.size() && tag[q] == '=') {
                ++q;
                while (q < tag.size() && std::isspace(static_cast<unsigned char>(tag[q]))) ++q;
                if (q < tag.size() && (tag[q] == '"' || tag[q] == '\'')) {
                    char quote = tag[q];
                    size_t close = tag.find(quote, q + 1);
                    if (close != std::string::npos) {
                        found = true;
                        return tag.substr(q + 1, close - q - 1);
                    }
                }
            }
            p += name.size();
        }
        return {};
    };
    auto sane = [&](double sw, double sh, const std::string& what) {
        if (!(sw > 0) || !(sh > 0) || !std::isfinite(sw) || !std::isfinite(sh)) {
            error = "the picture's " + what + " is not a size";
            return false;
        }
        if (sw > Graphics::MaxPictureSide || sh > Graphics::MaxPictureSide ||
            sw * sh * 4 > Graphics::MaxPictureBytes) {
            char buf[96];
            std::snprintf(buf, sizeof buf, "%g x %g", sw, sh);
            error = "the picture declares " + std::string(buf) + " pixels, too large to draw";
            return false;
        }
        w = float(sw), h = float(sh);
        return true;
    };
    // A length: false when absent or in a unit that depends on the viewer (%, em).
    auto length = [&](const char* name, double& out, bool& bad) {
        bool found = false;
        std::string v = attr(name, found);
        if (!found) return false;
        char* endp = nullptr;
        out = std::strtod(v.c_str(), &endp);
        // Not a positive number is never a size, whatever the unit.
        if (endp == v.c_str() || !(out > 0) || !std::isfinite(out)) return bad = true, false;
        std::string unit(endp);
        while (!unit.empty() && std::isspace(static_cast<unsigned char>(unit.back())))
            unit.pop_back();
        double px = 1;
        if (!SvgUnitPixels(unit, px)) return false;
        out *= px;
        return true;
    };
    double aw = 0, ah = 0;
    bool badW = false, badH = false;
    bool hasW = length("width", aw, badW), hasH = length("height", ah, badH);
    if (badW || badH) {
        error = std::string("the picture's ") + (badW ? "width" : "height") + " is not a size";
        return false;
    }
    if (hasW && hasH) return sane(aw, ah, "size");
    bool found = false;
    std::string vb = attr("viewBox", found);
    if (!found) return false;
    for (char& ch : vb)
        if (ch == ',') ch = ' ';
    std::istringstream vs(vb);
    double x, y, vw, vh;
    if (!(vs >> x >> y >> vw >> vh)) {
        error = "the picture's viewBox is not four numbers";
        return false;
    }
    return sane(vw, vh, "viewBox");
}

// The width and height a PNG's header declares; false when it has none.
bool PngDeclaredSize(const std::string& bytes, uint32_t& w, uint32_t& h) {
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 ||
        bytes.compare(12, 4, "IHDR") != 0)
        return false;
    auto be32 = [&](size_t at) {
        uint32_t v = 0;
        for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    w = be32(16), h = be32(20);
    return true;
}

SDL_Surface* ToRgba(SDL_Surface* s) {
    if (!s) return nullptr;
    if (s->format->format == SDL_PIXELFORMAT_ABGR8888) return s;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(s);
    return c;
}

// Rasterises (SVG) or decodes (PNG) `file`. Sets the source size in source pixels.
std::shared_ptr<SpriteImage> LoadPicture(const std::string& file, bool svg, float& srcW,
                                         float& srcH, std::string& error) {
    std::string bytes = ReadFile(file);
    if (bytes.empty()) {
        error = "cannot read the file";
        return nullptr;
    }
    if (svg) {
        float w = 0, h = 0;
        if (!SvgNaturalSize(bytes, w, h, error)) {
            if (error.empty())
                error = "the picture declares no size (width and height, or a viewBox)";
            return nullptr;
        }
        // Rasterised when first drawn, never larger than a sized raster may be.
        float scale = C().rasterScale;
        float side = std::max(w, h) * scale;
        if (side > float(Graphics::MaxSizedRasterSide))
            scale *= float(Graphics::MaxSizedRasterSide) / side;
        auto img = std::make_shared<SpriteImage>();
        img->file = file;
        img->rasterW = std::clamp(int(std::lround(w * scale)), 1, Graphics::MaxSizedRasterSide);
        img->rasterH = std::clamp(int(std::lround(h * scale)), 1, Graphics::MaxSizedRasterSide);
        img->rasterScale = scale;
        img->resizable = true;
        img->sourceW = srcW = w;
        img->sourceH = srcH = h;
        return img;
    }
    uint32_t pw = 0, ph = 0;
    if (PngDeclaredSize(bytes, pw, ph) && (pw > uint32_t(Graphics::MaxSizedRasterSide) ||
                                           ph > uint32_t(Graphics::MaxSizedRasterSide))) {
        error = "the picture declares " + std::to_string(pw) + " x " + std::to_string(ph) +
                " pixels, too large to draw";
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* surf = IMG_LoadTyped_RW(rw, 0, "PNG");
    if (surf) {
        srcW = float(surf->w);
        srcH = float(surf->h);
    }
    SDL_RWclose(rw);
    if (!surf) {
        error = std::string("cannot decode the picture (") + IMG_GetError() + ")";
        return nullptr;
    }
    if (surf->w <= 0 || surf->h <= 0 || srcW <= 0 || srcH <= 0) {
        SDL_FreeSurface(surf);
        error = "the picture is empty";
        return nullptr;
    }
    surf = ToRgba(surf);
    if (!surf) {
        error = std::string("cannot convert the picture (") + SDL_GetError() + ")";
        return nullptr;
    }
    auto img = RenderBackend::MakeImage(surf, file, 1);
    img->sourceW = srcW;
    img->sourceH = srcH;
    return img;
}

bool ReadVec(const nlohmann::json& j, size_t n, float* out) {
    if (!j.is_array() || j.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) return false;
        double v = j[i].get<double>();
        if (!(std::fabs(v) <= std::numeric_limits<float>::max())) return false;
        out[i] = float(v);
    }
    return true;
}

// Reads `<path>.sheet.json` or `<path>.sprite.json` into sprite descriptions; the picture
// is attached afterwards. Errors name the metadata file.
bool ReadMetadata(const std::string& path, float srcW, float srcH, std::vector<Sprite>& out,
                  std::string& file, std::string& error) {
    std::string last = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    auto sheet = Resources::ReadText(path, ".sheet.json");
    auto single = sheet ? std::nullopt : Resources::ReadText(path, ".sprite.json");
    if (!sheet && !single) {
        Sprite s;
        s.name = last;
        s.rect = {0, 0, srcW, srcH};
        out.push_back(s);
        return true;
    }
    file = Resources::FilePath(path, sheet ? ".sheet.json" : ".sprite.json");
    nlohmann::json j;
    std::string why;
    if (!JsonParse::Parse(sheet ? *sheet : *single, j, why) || !j.is_object()) {
        error = "not a JSON object";
        return false;
    }
    float ppu = 100;
    if (j.contains("ppu")) {
        if (!j["ppu"].is_number() || j["ppu"].get<float>() <= 0) {
            error = "/ppu: expected a positive number";
            return false;
        }
        ppu = j["ppu"].get<float>();
    }
    auto readCommon = [&](const nlohmann::json& e, Sprite& s, const std::string& at) {
        if (e.contains("pivot") && !ReadVec(e["pivot"], 2, &s.pivot.x)) {
            error = at + "/pivot: expected [x, y]";
            return false;
        }
        if (e.contains("border") && !ReadVec(e["border"], 4, s.border)) {
            error = at + "/border: expected [left, bottom, right, top]";
            return false;
        }
        // Borders past the sprite would sample far outside the picture.
        const float* b = s.border;
        if (!(b[0] >= 0 && b[1] >= 0 && b[2] >= 0 && b[3] >= 0) ||
            !(b[0] + b[2] <= s.rect.width + 0.5f) || !(b[1] + b[3] <= s.rect.height + 0.5f)) {
            error = at + "/border: expected sizes from 0 that fit within the sprite";
            return false;
        }
        return true;
    };
    if (single) {
        Sprite s;
        s.name = last;
        s.rect = {0, 0, srcW, srcH};
        s.pixelsPerUnit = ppu;
        if (!readCommon(j, s, "")) return false;
        out.push_back(s);
        return true;
    }
    if (!j.contains("sprites") || !j["sprites"].is_array()) {
        error = "/sprites: expected an array";
        return false;
    }
    for (size_t i = 0; i < j["sprites"].size(); ++i) {
        const auto& e = j["sprites"][i];
        std::string at = "/sprites/" + std::to_string(i);
        Sprite s;
        s.pixelsPerUnit = ppu;
        if (!e.is_object() || !e.contains("name") || !e["name"].is_string()) {
            error = at + "/name: expected a string";
            return false;
        }
        s.name = e["name"].get<std::string>();
        float r[4];
        if (!e.contains("rect") || !ReadVec(e["rect"], 4, r) || r[2] <= 0 || r[3] <= 0) {
            error = at + "/rect: expected [x, y, width, height] with a positive size";
            return false;
        }
        if (r[0] < 0 || r[1] < 0 || r[0] + r[2] > srcW + 0.5f || r[1] + r[3] > srcH + 0.5f) {
            error = at + "/rect: outside the picture";
            return false;
        }
        s.rect = {r[0], srcH - (r[1] + r[3]), r[2], r[3]};  // sheet rects are from the top left
        if (!readCommon(e, s, at)) return false;
        out.push_back(s);
    }
    return true;
}

SheetEntry& LoadSheet(const std::string& path) {
    auto& cache = C().sheets;
    auto it = cache.find(path);
    if (it != cache.end()) return it->second;
    SheetEntry& entry = cache[path];
    entry.failed = true;
    if (!Resources::IsValidPath(path)) {
        Log::Error("sprite '" + path + "': not a valid resource path");
        return entry;
    }
    bool svg = Resources::Exists(path, ".svg");
    if (!svg && !Resources::Exists(path, ".png")) {
        Log::Error(Resources::FilePath(path, ".svg") + ": sprite not found (no .svg or .png)");
        return entry;
    }
    std::string file = Resources::FilePath(path, svg ? ".svg" : ".png");
    float srcW = 0, srcH = 0;
    std::string error;
    auto image = LoadPicture(file, svg, srcW, srcH, error);
    if (!image) {
        Log::Error(file + ": " + error);
        return entry;
    }
    std::vector<Sprite> sprites;
    std::string metaFile;
    if (!ReadMetadata(path, srcW, srcH, sprites, metaFile, error)) {
        Log::Error(metaFile + ": " + error);
        return entry;
    }
    for (auto& s : sprites) {
        auto sp = std::make_shared<Sprite>(s);
        sp->path = sprites.size() == 1 && s.name == path.substr(path.rfind('/') + 1)
                       ? path
                       : path + "#" + s.name;
        sp->image = image;
        entry.sprites.emplace_back(std::move(sp));
    }
    entry.failed = false;
    return entry;
}

SDL_Surface* NewRgba(int w, int h) {
    return SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
}

// White pixels whose alpha is a coverage function over [0,1]^2 at `size` pixels square.
SDL_Surface* Coverage(int size, float (*alpha)(float, float, int)) {
    SDL_Surface* s = NewRgba(size, size);
    if (!s) return nullptr;
    for (int y = 0; y < size; ++y) {
        auto* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < size; ++x) {
            float a = alpha((x + 0.5f) / size, (y + 0.5f) / size, size);
            row[x * 4 + 0] = row[x * 4 + 1] = row[x * 4 + 2] = 255;
            row[x * 4 + 3] = uint8_t(std::lround(Mathf::Clamp01(a) * 255));
        }
    }
    return s;
}

// A built-in picture from a coverage function; `resizable`: made again at the size shown.
SpriteRef BuiltIn(const char* name, int size, float (*alpha)(float, float, int), float border,
                  bool resizable = false) {
    SDL_Surface* s = Coverage(size, alpha);
    auto img = RenderBackend::MakeImage(s, name, 1);
    if (resizable) {
        img->resizable = true;
        img->sourceW = img->sourceH = float(size);
        img->coverage = alpha;
    }
    auto sp = std::make_shared<Sprite>();
    sp->name = name;
    sp->path = std::string("<") + name + ">";
    sp->rect = {0, 0, float(size), float(size)};
    sp->border[0] = sp->border[1] = sp->border[2] = sp->border[3] = border;
    sp->image = img;
    return SpriteRef(sp);
}
}  // namespace

SpriteRef Sprites::Load(const std::string& path) {
    size_t hash = path.find('#');
    if (hash != std::string::npos) {
        SpriteRef s = Load(path.substr(0, hash), path.substr(hash + 1));
        if (!s && !LoadSheet(path.substr(0, hash)).failed && !C().reportedMissing.count(path)) {
            C().reportedMissing[path] = {};
            Log::Error("sprite '" + path + "': the sheet has no sprite of that name");
        }
        return s;
    }
    SheetEntry& e = LoadSheet(path);
    if (e.failed || e.sprites.empty()) return {};
    return e.sprites.front();
}

std::vector<SpriteRef> Sprites::LoadAll(const std::string& sheetPath) {
    SheetEntry& e = LoadSheet(sheetPath);
    return e.failed ? std::vector<SpriteRef>{} : e.sprites;
}

SpriteRef Sprites::Load(const std::string& sheetPath, const std::string& name) {
    SheetEntry& e = LoadSheet(sheetPath);
    for (auto& s : e.sprites)
        if (s->name == name) return s;
    return {};
}

void Sprites::SetRasterScale(float scale) { C().rasterScale = scale > 0.1f ? scale : 1; }
float Sprites::rasterScale() { return C().rasterScale; }

void Sprites::ClearCache() {
    C().sheets.clear();
    C().reportedMissing.clear();
}

SpriteRef Sprites::White() {
    if (!C().white)
        C().white = BuiltIn(
            "white", 8, [](float, float, int) { return 1.f; }, 0);
    return C().white;
}

SpriteRef Sprites::SoftDot() {
    if (!C().softDot)
        C().softDot = BuiltIn(
            "softdot", 64,
            [](float x, float y, int) {
                float d = std::sqrt((x - .5f) * (x - .5f) + (y - .5f) * (y - .5f)) *
                          2;  // 0 centre, 1 edge
                float t = Mathf::Clamp01(1 - d);
                return t * t * (3 - 2 * t);
            },
            0);
    return C().softDot;
}

bool RenderBackend::EnsurePixels(SpriteImage& img) {
    if (img.surface) return true;
    if (img.failed || img.rasterW <= 0) return false;
    img.failed = true;
    if (img.coverage) {
        img.surface = Coverage(img.rasterW, img.coverage);
        img.failed = !img.surface;
        return img.surface;
    }
    if (img.rasterW > Graphics::MaxSizedRasterSide || img.rasterH > Graphics::MaxSizedRasterSide) {
        Log::Error(img.file + ": cannot rasterise the picture (" + std::to_string(img.rasterW) +
                   " x " + std::to_string(img.rasterH) + " pixels is too large)");
        return false;
    }
    std::string bytes = ReadFile(img.file);
    SDL_RWops* rw =
        bytes.empty() ? nullptr : SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* surf = rw ? IMG_LoadSizedSVG_RW(rw, img.rasterW, img.rasterH) : nullptr;
    if (rw) SDL_RWclose(rw);
    surf = ToRgba(surf);
    if (!surf) {
        Log::Error(img.file + ": cannot rasterise the picture (" +
                   (bytes.empty() ? "cannot read the file" : IMG_GetError()) + ")");
        return false;
    }
    // The rasteriser may round the size; keep the scale true to what it made.
    img.rasterScale *= float(surf->w) / float(img.rasterW);
    img.surface = surf;
    img.failed = false;
    return true;
}

SpriteRef RenderBackend::Disc() {
    if (!C().disc)
        C().disc = BuiltIn(
            "disc", 128,
            [](float x, float y, int size) {
                float d = std::sqrt((x - .5f) * (x - .5f) + (y - .5f) * (y - .5f)) *
                          size;  // pixels from centre
                return Mathf::Clamp01(size / 2.f - d + 0.5f);
            },
            64, true);
    return C().disc;
}

const FieldCodec& FieldCodecOf<SpriteRef>::Get() {
    static const FieldCodec c{"sprite",
                              [](void* f, const JsonNode& v, LoadContext&, std::string& e) {
                                  auto* ref = static_cast<SpriteRef*>(f);
                                  if (v.in->is_null()) {
                                      *ref = {};
                                      return true;
                                  }
                                  if (!v.in->is_string()) {
                                      e = "expected a sprite resource path string or null";
                                      return false;
                                  }
                                  // A missing or broken picture is reported by the loader; the
                                  // object loads without a sprite so the rest of the scene still
                                  // works.
                                  *ref = Sprites::Load(v.in->get<std::string>());
                                  return true;
                              },
                              [](const void* f, JsonNode& o) {
                                  auto* ref = static_cast<const SpriteRef*>(f);
                                  if (*ref)
                                      *o.out = (*ref)->path;
                                  else
                                      *o.out = nullptr;
                              }};
    return c;
}
