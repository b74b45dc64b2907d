// The UI system: draw order, hit-testing of the primary pointer, presses, clicks and drags.
// UI does not consume the pointer: game code reads the same Input state.
#include <algorithm>
#include <cmath>

#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/replay.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/ui/ui.h"

namespace {

float gDragThreshold = 20.0f;

UIRect Intersect(const UIRect& a, const UIRect& b) {
    float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

struct Clip {
    bool on = false;
    UIRect rect;
    bool blocks = true;  // canvas groups let the pointer through when false
};

void ApplyObject(const GameObject& o, Clip& clip) {
    if (auto* m = o.GetComponent<RectMask>(); m && m->enabled()) {
        UIRect r = LocalRectOf(o);
        // Screen rect of the mask's own rect.
        Vector3 a = o.transform().TransformPoint({r.xMin(), r.yMin(), 0});
        Vector3 b = o.transform().TransformPoint({r.xMax(), r.yMax(), 0});
        UIRect s{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x),
                 std::fabs(b.y - a.y)};
        clip.rect = clip.on ? Intersect(clip.rect, s) : s;
        clip.on = true;
    }
    for (auto* g : o.GetComponents<CanvasGroup>())
        if (g->enabled() && !g->blocksRaycasts) clip.blocks = false;
}

// A canvas that starts its own draw entry.
bool StartsEntry(const Canvas& c) { return c.isRootCanvas() || c.overrideSorting; }

struct Entry {
    Canvas* canvas;
    Clip clip;
    size_t order;
};

void Walk(GameObject& obj, Canvas& canvas, Clip clip, bool isEntryRoot,
          std::vector<UI::DrawItem>& out, std::vector<bool>& blocks) {
    if (!obj.activeInHierarchy()) return;
    if (!isEntryRoot)
        if (auto* c = obj.GetComponent<Canvas>(); c && c->enabled() && StartsEntry(*c)) return;
    ApplyObject(obj, clip);
    for (auto* g : obj.GetComponents<Graphic>()) {
        if (!g->enabled()) continue;
        out.push_back({g, &canvas, clip.on, clip.rect});
        blocks.push_back(clip.blocks);
    }
    for (auto& ch : obj.children()) Walk(*ch, canvas, clip, false, out, blocks);
}

void Collect(std::vector<UI::DrawItem>& out, std::vector<bool>& blocks) {
    if (!World::HasCurrent()) return;
    std::vector<Entry> entries;
    auto canvases = FindObjectsOfType<Canvas>();
    for (size_t i = 0; i < canvases.size(); ++i) {
        Canvas* c = canvases[i];
        if (!StartsEntry(*c)) continue;
        Entry e{c, {}, i};
        // A nested canvas is still clipped by masks above it.
        std::vector<const GameObject*> up;
        for (const GameObject* o = c->gameObject()->parentObject(); o; o = o->parentObject())
            up.push_back(o);
        for (auto it = up.rbegin(); it != up.rend(); ++it) ApplyObject(**it, e.clip);
        entries.push_back(e);
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.canvas->sortingOrder < b.canvas->sortingOrder;
    });
    for (auto& e : entries) Walk(*e.canvas->gameObject(), *e.canvas, e.clip, true, out, blocks);
}

bool Hits(const Graphic& g, Vector2 p) {
    const GameObject& o = *g.gameObject();
    if (auto* rt = o.GetComponent<RectTransform>()) return rt->ContainsScreenPoint(p);
    Vector3 local = o.transform().InverseTransformPoint({p.x, p.y, 0});
    return LocalRectOf(o).Contains(local.xy());
}

Graphic* Raycast(Vector2 p, const Canvas** canvasOut = nullptr) {
    std::vector<UI::DrawItem> items;
    std::vector<bool> blocks;
    Collect(items, blocks);
    for (size_t i = items.size(); i-- > 0;) {
        auto& it = items[i];
        if (!it.graphic->raycastTarget || !blocks[i]) continue;
        if (it.clipped && !it.clip.Contains(p)) continue;
        if (!Hits(*it.graphic, p)) continue;
        if (canvasOut) *canvasOut = it.canvas;
        return it.graphic;
    }
    return nullptr;
}

// The nearest enabled component of type T on `o` or above it.
template <class T>
T* HandlerAbove(GameObject* o) {
    for (; o; o = o->parentObject())
        if (auto* h = o->GetComponent<T>(); h && h->enabled()) return h;
    return nullptr;
}

// Button or slider: whichever is nearer the hit object takes the press.
void PressHandlers(GameObject* hit, Button*& button, Slider*& slider) {
    button = nullptr;
    slider = nullptr;
    for (GameObject* o = hit; o; o = o->parentObject()) {
        if (auto* b = o->GetComponent<Button>(); b && b->enabled()) {
            button = b;
            return;
        }
        if (auto* s = o->GetComponent<Slider>(); s && s->enabled()) {
            slider = s;
            return;
        }
    }
}

Button* ButtonAt(Vector2 p) {
    Graphic* g = Raycast(p);
    if (!g) return nullptr;
    Button* b;
    Slider* s;
    PressHandlers(g->gameObject(), b, s);
    return b;
}

bool g_pressWentToUI = false;

class UISystem : public EngineSystem {
  public:
    const char* name() const override { return "UI"; }

    void OnInputStep() override {
        UI::UpdateLayout();
        const Input::Stroke& stroke = Input::stroke();
        Vector2 p = stroke.position;
        g_pressWentToUI = false;
        if (stroke.pressed) PointerDown(p);
        if (active_ && stroke.ended && stroke.lost) {
            Cancel();  // a lost stroke clicks nothing
            return;
        }
        if (active_ && (stroke.held || stroke.ended)) PointerMove(p);
        if (active_ && stroke.ended) PointerUp(p);
    }

    void OnLateUpdate() override {
        if (!World::HasCurrent()) return;
        UI::UpdateLayout();
        float dt = Time::unscaledDeltaTime();
        for (auto* s : FindObjectsOfType<ScrollRect>()) s->LateStep(dt);
        for (auto* s : FindObjectsOfType<Slider>()) s->UpdateVisuals();
        for (auto* b : FindObjectsOfType<Button>()) b->UpdateLook();
        UI::UpdateLayout();
    }

  private:
    void Cancel() {
        if (auto* b = pressed_.get()) b->SetPressedLook(false);
        if (auto* s = scroll_.get(); s && dragging_) s->EndDrag();
        pressed_.reset();
        slider_.reset();
        scroll_.reset();
        dragging_ = false;
        active_ = false;
    }

    void PointerDown(Vector2 p) {
        Cancel();
        active_ = true;
        pressPos_ = p;
        scale_ = 1;
        const Canvas* canvas = nullptr;
        Graphic* g = Raycast(p, &canvas);
        g_pressWentToUI = g != nullptr;
        if (!g) return;
        if (canvas) scale_ = const_cast<Canvas*>(canvas)->scaleFactor();
        Button* b;
        Slider* s;
        PressHandlers(g->gameObject(), b, s);
        if (s) {
            if (s->IsInteractable()) {
                slider_ = Ref<Slider>(s);
                s->SetFromScreenPoint(p);
            }
            return;  // a slider keeps the drag to itself
        }
        if (b && b->IsInteractable()) {
            pressed_ = Ref<Button>(b);
            b->SetPressedLook(true);
        }
        if (auto* sr = HandlerAbove<ScrollRect>(g->gameObject())) scroll_ = Ref<ScrollRect>(sr);
    }

    void PointerMove(Vector2 p) {
        if (auto* s = slider_.get()) {
            if (s->IsInteractable()) s->SetFromScreenPoint(p);
            return;
        }
        ScrollRect* sr = scroll_.get();
        if (sr && !dragging_ && sr->draggable && sr->isActiveAndEnabled() &&
            Vector2::Distance(p, pressPos_) >= gDragThreshold * scale_) {
            sr->BeginDrag(pressPos_);
            dragging_ = sr->isDragging();
            if (dragging_) {
                // The press turned into a scroll: the button under it is not clicked.
                if (auto* b = pressed_.get()) b->SetPressedLook(false);
                pressed_.reset();
            }
        }
        if (dragging_ && sr) {
            sr->Drag(p);
            if (!sr->isDragging()) dragging_ = false;
        }
        if (auto* b = pressed_.get()) b->SetPressedLook(ButtonAt(p) == b);
    }

    void PointerUp(Vector2 p) {
        Ref<Button> pressed = pressed_;
        if (auto* sr = scroll_.get(); sr && dragging_) sr->EndDrag();
        dragging_ = false;
        pressed_.reset();
        if (Button* b = pressed.get()) {
            b->SetPressedLook(false);
            if (ButtonAt(p) == b) b->Click();
        }
        Cancel();
    }

    Ref<Button> pressed_;
    Ref<Slider> slider_;
    Ref<ScrollRect> scroll_;
    bool active_ = false;
    bool dragging_ = false;
    Vector2 pressPos_{};
    float scale_ = 1;
};

[[maybe_unused]] const bool registered =
    (World::RegisterSystemFactory(SystemOrder::UI,
                                  [](World&) { return std::make_unique<UISystem>(); }),
     true);

// Replays click buttons by object path.
[[maybe_unused]] const bool clickHook = (SetReplayClickHandler([](const std::string& path) {
                                             return UI::ClickObject(FindObject(path));
                                         }),
                                         true);

}  // namespace

namespace UI {

std::vector<DrawItem> CollectDrawList() {
    std::vector<DrawItem> items;
    std::vector<bool> blocks;
    Collect(items, blocks);
    return items;
}

GameObject* RaycastTopmost(Vector2 screen) {
    Graphic* g = Raycast(screen);
    return g ? g->gameObject() : nullptr;
}

bool IsPointerOverUI() { return RaycastTopmost(Input::stroke().position) != nullptr; }

bool PressWentToUI() { return g_pressWentToUI; }

bool ClickObject(GameObject* obj) {
    if (!obj) return false;
    auto* b = obj->GetComponent<Button>();
    if (!b || !obj->activeInHierarchy() || !b->IsInteractable()) return false;
    return b->Click();
}

float dragThreshold() { return gDragThreshold; }
void SetDragThreshold(float canvasUnits) { gDragThreshold = std::max(0.f, canvasUnits); }

}  // namespace UI
