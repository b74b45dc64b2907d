// User-interface widgets on screen-space canvases: rect transforms with anchors, images,
// text labels, buttons, sliders and scroll views, and the pointer hit-testing that drives them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/reflection.h"
#include "platform/render/graphics.h"

// An axis-aligned rectangle; x, y is the bottom-left corner.
struct UIRect {
    float x = 0, y = 0, width = 0, height = 0;
    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(Vector2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    bool operator==(const UIRect&) const = default;
};

// A method call bound by name in scene data: {"target": "Canvas/StartPanel", "method":
// "GameStart", "arg": 3}. The target is an object path relative to the file's root; without
// one the call goes to the widget's own object. The method runs on the first component of the
// target that has it (Reflection::SendMessage).
struct UICall {
    Ref<GameObject> target;
    std::string targetPath;  // as written, for error lines
    bool hasTarget = false;
    std::string method;
    MethodArg arg;
};
template <>
struct FieldCodecOf<UICall> {
    static const FieldCodec& Get();
};

// Top of a UI tree. A canvas on a root object covers the screen: its rect is the screen size
// divided by the scale factor, so children lay out in reference units (1080×1920 by default)
// whatever the window size. World positions under a root canvas are screen pixels (origin
// bottom-left, y up), the same space as Input::stroke().position.
class Canvas : public Component {
    SUNRISE_TYPE(Canvas)
  public:
    enum class ScaleMode : int32_t { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

    ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
    // Zero means the project's canvas reference resolution.
    Vector2 referenceResolution{0, 0};
    // 0 scales with the screen width, 1 with its height, between blends them.
    float matchWidthOrHeight = 0.5f;
    // Used by ConstantPixelSize.
    float scaleFactorOverride = 1.0f;
    // Higher canvases draw above lower ones and get the pointer first.
    int32_t sortingOrder = 0;
    // A nested canvas draws with its parent canvas unless it overrides the sorting.
    bool overrideSorting = false;

    Vector2 resolvedReference() const;
    float scaleFactor() const;
    // Size of the root canvas rect in canvas units.
    Vector2 size() const;
    // A canvas nested in another canvas lays out as a normal child but keeps its own sorting.
    bool isRootCanvas() const;
    Canvas* rootCanvas();
};

// Placement of a UI object inside its parent's rect. The anchors are fractions of the parent
// rect; anchoredPosition is the pivot's offset from the anchor point and sizeDelta what is
// added to the anchored span. The object's Transform mirrors the result (local position
// relative to the parent's pivot), so transform code, animation and re-parenting work on UI
// objects too: a write to the transform's local position is taken over as the new
// anchoredPosition the next time the rect transform syncs (every frame, or on Sync()).
class RectTransform : public Component {
    SUNRISE_TYPE(RectTransform)
  public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};

    // The rect in local units, relative to the pivot.
    UIRect rect() const;
    Vector2 size() const { return rect().size(); }
    // Corners in world space (screen pixels under a root canvas): bottom-left, top-left,
    // top-right, bottom-right.
    void GetWorldCorners(Vector3 out[4]) const;
    // Axis-aligned screen bounds.
    UIRect screenRect() const;
    bool ContainsScreenPoint(Vector2 screen) const;

    // Reconciles anchoredPosition and the transform (parents first).
    void Sync();
    void SetAnchoredPosition(Vector2 p) {
        anchoredPosition = p;
        Sync();
    }
    void SetSizeDelta(Vector2 s) {
        sizeDelta = s;
        Sync();
    }
    // Stretches to fill the parent.
    void Stretch();
    // Engine: reconciles this rect transform alone (the layout pass goes parents first),
    // optionally with its parent's rect already known.
    void SyncSelf();
    void SyncIn(const UIRect& parentRect);
    UIRect RectIn(const UIRect& parentRect) const;

  private:
    // Anchor reference point in the parent's local space (parent pivot at the origin).
    Vector2 AnchorReferenceIn(const UIRect& parentRect) const;
    bool synced_ = false;
    Vector2 lastLocal_{};
};

// The rect of any UI object: its RectTransform's, or for a plain object under a canvas the
// parent's rect (such objects group children without laying out).
UIRect LocalRectOf(const GameObject& obj);

// Something drawn on a canvas. The colour is the widget's own; the tint (buttons' pressed and
// disabled looks) and canvas groups' alpha multiply it when drawn.
class Graphic : public Component {
    SUNRISE_TYPE(Graphic)
  public:
    Color color = Color::White();
    bool raycastTarget = true;

    Color tint = Color::White();  // set by a button that uses this graphic
    // Colour with the tint and every enclosing canvas group's alpha applied.
    Color drawColor() const;
};

class Image : public Graphic {
    SUNRISE_TYPE(Image)
  public:
    // (Named so because "type" is the component key in scene files.)
    enum class ImageType : int32_t { Simple = 0, Sliced = 1 };
    // Stretched over the rect (sliced: its border keeps its size, one canvas unit per source
    // pixel). Without a sprite the rect is filled with the colour, with rounded corners of
    // cornerRadius canvas units.
    SpriteRef sprite;
    ImageType imageType = ImageType::Simple;
    float cornerRadius = 0;
    bool preserveAspect = false;
};

class Text : public Graphic {
    SUNRISE_TYPE(Text)
  public:
    Text() { raycastTarget = false; }  // labels do not take the pointer unless asked

    std::string text;
    int32_t fontSize = 48;  // em height in canvas units
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool bold = true;
    // Wraps lines at the rect's width; otherwise one line per newline.
    bool wrap = true;
};

// Clips the drawing and the hit-testing of its descendants to its own rect (scroll views'
// viewports).
class RectMask : public Component {
    SUNRISE_TYPE(RectMask)
};

// Fades and disables a whole subtree.
class CanvasGroup : public Component {
    SUNRISE_TYPE(CanvasGroup)
  public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};

// A tap target: pressed on pointer down over it, clicked on pointer up over the same button.
class Button : public Component {
    SUNRISE_TYPE(Button)
  public:
    bool interactable = true;
    // The graphic tinted by the pressed and disabled looks; the object's own Graphic if unset.
    Ref<Graphic> targetGraphic;
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    // Scale of the button while pressed (1 = no scale look).
    float pressedScale = 1.0f;
    std::vector<UICall> onClick;

    // Interactable, enabled, active, and not inside a non-interactable canvas group.
    bool IsInteractable() const;
    // Runs the click: the bound calls in order, then the code listeners. Does nothing (and
    // returns false) when the button is not interactable.
    bool Click();
    void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }
    bool isPressed() const { return pressed_; }

    void Start() override;
    void OnDisable() override;

    // Engine: pressed look on or off.
    void SetPressedLook(bool pressed);
    void UpdateLook();

  private:
    Graphic* ResolveGraphic() const;
    std::vector<std::function<void()>> listeners_;
    bool pressed_ = false;
    bool scaled_ = false;
    Vector3 unpressedScale_{1, 1, 1};
};

// A value between minValue and maxValue shown by a fill and a handle, settable by dragging.
class Slider : public Component {
    SUNRISE_TYPE(Slider)
  public:
    enum class Direction : int32_t { LeftToRight = 0, RightToLeft, BottomToTop, TopToBottom };

    float value = 0;
    float minValue = 0;
    float maxValue = 1;
    Direction direction = Direction::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    bool interactable = true;
    // Called when the value changes; a call without an arg receives the value as a float.
    std::vector<UICall> onValueChanged;

    void SetValue(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float nv) { SetValue(minValue + (maxValue - minValue) * nv); }
    bool IsInteractable() const;

    // Engine: clamps the value, moves fill and handle, reports changes.
    void UpdateVisuals();
    void SetFromScreenPoint(Vector2 screen);

  private:
    float lastReported_ = 0;
    bool reportedOnce_ = false;
};

// A draggable view onto a larger content rect.
class ScrollRect : public Component {
    SUNRISE_TYPE(ScrollRect)
  public:
    enum class MovementType : int32_t { Unrestricted = 0, Elastic = 1, Clamped = 2 };

    Ref<RectTransform> content;
    // The visible area; the scroll view's own rect when unset.
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;  // seconds to spring back when pulled past the edge
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity kept after one second
    // The dragging switch: false ignores drags (inertia and springing back still run).
    bool draggable = true;
    Vector2 velocity{0, 0};  // canvas units per second

    // 0 = left / bottom, 1 = right / top of the scrollable range.
    Vector2 normalizedPosition();
    void SetNormalizedPosition(Vector2 p);
    float horizontalNormalizedPosition() { return normalizedPosition().x; }
    float verticalNormalizedPosition() { return normalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition(v, 0); }
    void SetVerticalNormalizedPosition(float v) { SetNormalizedPosition(v, 1); }
    void SetNormalizedPosition(float v, int axis);

    // Ends inertia and springing back.
    void StopMovement();
    // Swaps the scrolled content; any drag and movement stop.
    void SetContent(RectTransform* newContent);
    void SetDraggable(bool on);
    bool isDragging() const { return dragging_; }

    void OnDisable() override;

    // Engine: pointer drag and per-frame movement.
    void BeginDrag(Vector2 screen);
    void Drag(Vector2 screen);
    void EndDrag();
    void LateStep(float unscaledDeltaTime);

  private:
    RectTransform* View();
    // Content and view bounds in the viewport's local space.
    void Bounds(UIRect& contentBounds, UIRect& viewBounds);
    // How far the content must move to be back inside the allowed range.
    Vector2 CalculateOffset(Vector2 delta);
    Vector2 ScreenToParentDelta(Vector2 screenDelta);
    void SetContentPosition(Vector2 p);
    void CheckContentSwap();

    bool dragging_ = false;
    Vector2 dragStartPointer_{};
    Vector2 dragStartContent_{};
    Vector2 prevContentPos_{};
    bool havePrev_ = false;
    RectTransform* lastContent_ = nullptr;
};

namespace UI {
// A tap on `button` (used by replays and tests): clicks it when it is interactable and active
// in the hierarchy. False when the object has no Button or the button would ignore the tap.
bool ClickObject(GameObject* button);
// True while the primary pointer's position is over a raycast target of an active canvas.
// The pointer always reaches game code as well; this lets game code skip touches meant for UI.
bool IsPointerOverUI();
// True in the frame the primary pointer went down over a raycast target of an active canvas
// (decided at the input step, before any click handler has changed the UI).
bool PressWentToUI();
// The object of the topmost raycast target at a screen point, or nullptr.
GameObject* RaycastTopmost(Vector2 screen);
// Lays out every active canvas now (the UI system also does so each frame).
void UpdateLayout();
// Pointer travel (in canvas units) after which a press on a scroll view becomes a drag.
float dragThreshold();
void SetDragThreshold(float canvasUnits);

// Drawing order: every active canvas, lowest sortingOrder first (ties in scene order), each
// with its graphics in hierarchy order and the screen clip from enclosing masks.
struct DrawItem {
    Graphic* graphic;
    const Canvas* canvas;
    bool clipped;
    UIRect clip;  // screen pixels
};
std::vector<DrawItem> CollectDrawList();
}  // namespace UI
