// Graphics, buttons, sliders and scroll views.
#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/ui/ui.h"

SUNRISE_DEFINE_TYPE(
    Graphic, Component,
    .Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget))

SUNRISE_DEFINE_TYPE(Image, Graphic,
                    .Field("sprite", &Image::sprite)
                        .Field("imageType", &Image::imageType)
                        .Field("cornerRadius", &Image::cornerRadius)
                        .Field("preserveAspect", &Image::preserveAspect))

SUNRISE_DEFINE_TYPE(Text, Graphic,
                    .Field("text", &Text::text)
                        .Field("fontSize", &Text::fontSize)
                        .Field("alignment", &Text::alignment)
                        .Field("bold", &Text::bold)
                        .Field("wrap", &Text::wrap))

SUNRISE_DEFINE_TYPE(Button, Component,
                    .Field("interactable", &Button::interactable)
                        .Field("targetGraphic", &Button::targetGraphic)
                        .Field("normalColor", &Button::normalColor)
                        .Field("pressedColor", &Button::pressedColor)
                        .Field("disabledColor", &Button::disabledColor)
                        .Field("pressedScale", &Button::pressedScale)
                        .Field("onClick", &Button::onClick))

SUNRISE_DEFINE_TYPE(Slider, Component,
                    .Field("value", &Slider::value)
                        .Field("minValue", &Slider::minValue)
                        .Field("maxValue", &Slider::maxValue)
                        .Field("direction", &Slider::direction)
                        .Field("fillRect", &Slider::fillRect)
                        .Field("handleRect", &Slider::handleRect)
                        .Field("interactable", &Slider::interactable)
                        .Field("onValueChanged", &Slider::onValueChanged))

SUNRISE_DEFINE_TYPE(ScrollRect, Component,
                    .Field("content", &ScrollRect::content)
                        .Field("viewport", &ScrollRect::viewport)
                        .Field("horizontal", &ScrollRect::horizontal)
                        .Field("vertical", &ScrollRect::vertical)
                        .Field("movementType", &ScrollRect::movementType)
                        .Field("elasticity", &ScrollRect::elasticity)
                        .Field("inertia", &ScrollRect::inertia)
                        .Field("decelerationRate", &ScrollRect::decelerationRate)
                        .Field("draggable", &ScrollRect::draggable))

namespace {

bool GroupsAllow(const GameObject* obj, bool CanvasGroup::*flag) {
    for (const GameObject* o = obj; o; o = o->parentObject())
        for (auto* g : o->GetComponents<CanvasGroup>())
            if (g->enabled() && !(g->*flag)) return false;
    return true;
}

bool HasMethod(const GameObject& obj, const std::string& method) {
    for (auto& c : obj.components())
        for (const TypeInfo* t = &c->Type(); t; t = t->base)
            for (auto& m : t->methods)
                if (m.name == method) return true;
    return false;
}

float& Axis(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float Axis(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }

}  // namespace

// Runs one bound call; `fallback` is passed when the call has no argument of its own.
void InvokeUICall(const UICall& call, GameObject& self, const char* what,
                  const MethodArg& fallback) {
    GameObject* target = call.hasTarget ? call.target.get() : &self;
    if (!target) {
        Log::Error(std::string(what) + " " + self.Path() + ": target '" + call.targetPath +
                   "' of '" + call.method + "' no longer exists");
        return;
    }
    const MethodArg& arg = std::holds_alternative<std::monostate>(call.arg) ? fallback : call.arg;
    if (!Reflection::SendMessage(*target, call.method, arg))
        Log::Error(std::string(what) + " " + self.Path() + ": no component of " + target->Path() +
                   " has a method '" + call.method + "'");
}

void CheckUICalls(const std::vector<UICall>& calls, GameObject& self, const char* what) {
    for (auto& call : calls) {
        GameObject* target = call.hasTarget ? call.target.get() : &self;
        if (target && !HasMethod(*target, call.method))
            Log::Error(std::string(what) + " " + self.Path() + ": no component of " +
                       target->Path() + " has a method '" + call.method + "'");
    }
}

// --- Graphic ---

Color Graphic::drawColor() const {
    Color c = color * tint;
    for (const GameObject* o = gameObject(); o; o = o->parentObject())
        for (auto* g : o->GetComponents<CanvasGroup>())
            if (g->enabled()) c.a *= Mathf::Clamp01(g->alpha);
    return c;
}

// --- Button ---

bool Button::IsInteractable() const {
    return interactable && enabled() && gameObject() && gameObject()->activeInHierarchy() &&
           GroupsAllow(gameObject(), &CanvasGroup::interactable);
}

bool Button::Click() {
    if (!IsInteractable()) return false;
    // Copies: a handler may rebind the button or destroy it.
    auto calls = onClick;
    auto listeners = listeners_;
    GameObject& self = *gameObject();
    Ref<GameObject> keep(&self);
    for (auto& call : calls) {
        if (!keep) break;
        InvokeUICall(call, self, "Button", MethodArg{});
    }
    for (auto& l : listeners) l();
    return true;
}

void Button::Start() { CheckUICalls(onClick, *gameObject(), "Button"); }

void Button::OnDisable() { SetPressedLook(false); }

Graphic* Button::ResolveGraphic() const {
    if (targetGraphic) return targetGraphic.get();
    return gameObject()->GetComponent<Graphic>();
}

void Button::SetPressedLook(bool pressed) {
    pressed_ = pressed;
    UpdateLook();
}

void Button::UpdateLook() {
    if (Graphic* g = ResolveGraphic()) {
        bool usable = interactable && GroupsAllow(gameObject(), &CanvasGroup::interactable);
        g->tint = !usable ? disabledColor : (pressed_ ? pressedColor : normalColor);
    }
    Transform& t = transform();
    if (pressed_ && pressedScale != 1.0f && !scaled_) {
        unpressedScale_ = t.localScale();
        t.SetLocalScale(unpressedScale_ * pressedScale);
        scaled_ = true;
    } else if (!pressed_ && scaled_) {
        t.SetLocalScale(unpressedScale_);
        scaled_ = false;
    }
}

// --- Slider ---

bool Slider::IsInteractable() const {
    return interactable && enabled() && gameObject() && gameObject()->activeInHierarchy() &&
           GroupsAllow(gameObject(), &CanvasGroup::interactable);
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0;
    return Mathf::Clamp01((value - minValue) / (maxValue - minValue));
}

void Slider::SetValue(float v) {
    value = v;
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (std::isnan(value)) value = lo;
    value = Mathf::Clamp(value, lo, hi);
    float nv = normalizedValue();
    int axis = (direction == Direction::LeftToRight || direction == Direction::RightToLeft) ? 0 : 1;
    bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    if (RectTransform* fill = fillRect.get()) {
        Vector2 mn{0, 0}, mx{1, 1};
        if (reversed)
            Axis(mn, axis) = 1 - nv;
        else
            Axis(mx, axis) = nv;
        fill->anchorMin = mn;
        fill->anchorMax = mx;
        fill->Sync();
    }
    if (RectTransform* handle = handleRect.get()) {
        Vector2 mn{0, 0}, mx{1, 1};
        Axis(mn, axis) = Axis(mx, axis) = reversed ? 1 - nv : nv;
        handle->anchorMin = mn;
        handle->anchorMax = mx;
        handle->Sync();
    }
    if (!reportedOnce_) {
        // The value the scene starts with is not a change.
        reportedOnce_ = true;
        lastReported_ = value;
    } else if (value != lastReported_) {
        lastReported_ = value;
        auto calls = onValueChanged;
        for (auto& call : calls) InvokeUICall(call, *gameObject(), "Slider", MethodArg{value});
    }
}

void Slider::SetFromScreenPoint(Vector2 screen) {
    // The area the handle or fill moves in: their parent, else the slider itself.
    GameObject* area = gameObject();
    if (handleRect && handleRect->gameObject()->parentObject())
        area = handleRect->gameObject()->parentObject();
    else if (fillRect && fillRect->gameObject()->parentObject())
        area = fillRect->gameObject()->parentObject();
    int axis = (direction == Direction::LeftToRight || direction == Direction::RightToLeft) ? 0 : 1;
    bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    Vector3 local = area->transform().InverseTransformPoint({screen.x, screen.y, 0});
    UIRect r = LocalRectOf(*area);
    float span = Axis(r.size(), axis);
    if (span <= 0) return;
    float t = Mathf::Clamp01((Axis(local.xy(), axis) - Axis(r.min(), axis)) / span);
    SetNormalizedValue(reversed ? 1 - t : t);
}

// --- ScrollRect ---

namespace {

float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    float sign = overStretching < 0 ? -1.f : 1.f;
    return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize * sign;
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2 / smoothTime;
    float x = omega * dt;
    float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    if ((target - current > 0) == (out > target)) {
        out = target;
        velocity = 0;
    }
    return out;
}

}  // namespace

RectTransform* ScrollRect::View() {
    if (viewport) return viewport.get();
    return gameObject()->GetComponent<RectTransform>();
}

void ScrollRect::Bounds(UIRect& contentBounds, UIRect& viewBounds) {
    RectTransform* view = View();
    RectTransform* c = content.get();
    if (!view || !c) {
        contentBounds = viewBounds = {};
        return;
    }
    view->Sync();
    c->Sync();
    viewBounds = view->rect();
    Vector3 corners[4];
    c->GetWorldCorners(corners);
    Vector2 mn{1e30f, 1e30f}, mx{-1e30f, -1e30f};
    for (auto& w : corners) {
        Vector2 p = view->transform().InverseTransformPoint(w).xy();
        mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
        mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
    }
    contentBounds = {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y};
    // Content smaller than the view is treated as view-sized around its pivot, so it rests
    // against the top (or left) instead of floating freely.
    for (int a = 0; a < 2; ++a) {
        float cs = a == 0 ? contentBounds.width : contentBounds.height;
        float vs = a == 0 ? viewBounds.width : viewBounds.height;
        if (cs < vs) {
            float diff = vs - cs;
            float piv = Axis(c->pivot, a);
            if (a == 0) {
                contentBounds.x -= diff * piv;
                contentBounds.width = vs;
            } else {
                contentBounds.y -= diff * piv;
                contentBounds.height = vs;
            }
        }
    }
}

Vector2 ScrollRect::CalculateOffset(Vector2 delta) {
    Vector2 offset{0, 0};
    if (movementType == MovementType::Unrestricted) return offset;
    UIRect cb, vb;
    Bounds(cb, vb);
    Vector2 mn = cb.min() + delta, mx = cb.max() + delta;
    if (horizontal) {
        if (mn.x > vb.xMin())
            offset.x = vb.xMin() - mn.x;
        else if (mx.x < vb.xMax())
            offset.x = vb.xMax() - mx.x;
    }
    if (vertical) {
        if (mx.y < vb.yMax())
            offset.y = vb.yMax() - mx.y;
        else if (mn.y > vb.yMin())
            offset.y = vb.yMin() - mn.y;
    }
    return offset;
}

Vector2 ScrollRect::normalizedPosition() {
    UIRect cb, vb;
    Bounds(cb, vb);
    Vector2 out;
    for (int a = 0; a < 2; ++a) {
        float hidden = Axis(cb.size(), a) - Axis(vb.size(), a);
        float off = Axis(vb.min(), a) - Axis(cb.min(), a);
        if (hidden <= 0.001f)
            Axis(out, a) = off > 0.001f ? 1.f : 0.f;
        else
            Axis(out, a) = off / hidden;
    }
    return out;
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
    SetNormalizedPosition(p.x, 0);
    SetNormalizedPosition(p.y, 1);
}

void ScrollRect::SetNormalizedPosition(float v, int axis) {
    CheckContentSwap();
    RectTransform* c = content.get();
    if (!c) return;
    UIRect cb, vb;
    Bounds(cb, vb);
    float hidden = Axis(cb.size(), axis) - Axis(vb.size(), axis);
    float newMin = Axis(vb.min(), axis) - v * hidden;
    float delta = newMin - Axis(cb.min(), axis);
    if (std::fabs(delta) < 1e-4f) return;
    // The delta is in viewport units; the content moves in its parent's.
    RectTransform* view = View();
    float vs = view ? Axis(view->transform().lossyScale().xy(), axis) : 1;
    Transform* parent = c->transform().parent();
    float ps = parent ? Axis(parent->lossyScale().xy(), axis) : 1;
    if (ps != 0) delta *= vs / ps;
    Vector2 pos = c->anchoredPosition;
    Axis(pos, axis) += delta;
    SetContentPosition(pos);
    prevContentPos_ = c->anchoredPosition;
}

void ScrollRect::StopMovement() { velocity = {0, 0}; }

void ScrollRect::SetContent(RectTransform* newContent) {
    content = Ref<RectTransform>(newContent);
    CheckContentSwap();
}

void ScrollRect::CheckContentSwap() {
    RectTransform* c = content.get();
    if (c == lastContent_) return;
    lastContent_ = c;
    dragging_ = false;
    havePrev_ = false;
    StopMovement();
}

void ScrollRect::SetDraggable(bool on) {
    draggable = on;
    if (!on && dragging_) {
        dragging_ = false;
        StopMovement();
    }
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    StopMovement();
}

Vector2 ScrollRect::ScreenToParentDelta(Vector2 d) {
    Transform* parent = content ? content->transform().parent() : nullptr;
    Vector3 s = parent ? parent->lossyScale() : Vector3{1, 1, 1};
    return {s.x != 0 ? d.x / s.x : 0, s.y != 0 ? d.y / s.y : 0};
}

void ScrollRect::SetContentPosition(Vector2 p) {
    RectTransform* c = content.get();
    if (!c) return;
    if (!horizontal) p.x = c->anchoredPosition.x;
    if (!vertical) p.y = c->anchoredPosition.y;
    c->SetAnchoredPosition(p);
}

void ScrollRect::BeginDrag(Vector2 screen) {
    CheckContentSwap();
    if (!draggable || !content || !isActiveAndEnabled()) return;
    content->Sync();
    dragging_ = true;
    dragStartPointer_ = screen;
    dragStartContent_ = content->anchoredPosition;
    prevContentPos_ = dragStartContent_;
    havePrev_ = true;
    StopMovement();
}

void ScrollRect::Drag(Vector2 screen) {
    CheckContentSwap();
    if (!dragging_ || !content) return;
    if (!draggable) {
        dragging_ = false;
        return;
    }
    RectTransform* c = content.get();
    c->Sync();
    Vector2 pos = dragStartContent_ + ScreenToParentDelta(screen - dragStartPointer_);
    Vector2 offset = CalculateOffset(pos - c->anchoredPosition);
    pos += offset;
    if (movementType == MovementType::Elastic) {
        UIRect cb, vb;
        Bounds(cb, vb);
        if (offset.x != 0) pos.x -= RubberDelta(offset.x, vb.width);
        if (offset.y != 0) pos.y -= RubberDelta(offset.y, vb.height);
    }
    SetContentPosition(pos);
}

void ScrollRect::EndDrag() { dragging_ = false; }

void ScrollRect::LateStep(float dt) {
    CheckContentSwap();
    RectTransform* c = content.get();
    if (!c || dt <= 0) return;
    c->Sync();
    Vector2 pos = c->anchoredPosition;
    if (!dragging_) {
        Vector2 offset = CalculateOffset({0, 0});
        if (offset != Vector2{0, 0} || velocity != Vector2{0, 0}) {
            for (int a = 0; a < 2; ++a) {
                if (!(a == 0 ? horizontal : vertical)) {
                    Axis(velocity, a) = 0;
                    continue;
                }
                float& v = Axis(velocity, a);
                float& p = Axis(pos, a);
                if (movementType == MovementType::Elastic && Axis(offset, a) != 0) {
                    p = SmoothDamp(p, p + Axis(offset, a), v, elasticity, dt);
                    if (std::fabs(v) < 1) v = 0;
                } else if (inertia) {
                    v *= std::pow(decelerationRate, dt);
                    if (std::fabs(v) < 1) v = 0;
                    p += v * dt;
                } else {
                    v = 0;
                }
            }
            if (movementType == MovementType::Clamped)
                pos += CalculateOffset(pos - c->anchoredPosition);
            SetContentPosition(pos);
        }
    } else if (inertia && havePrev_) {
        Vector2 now = c->anchoredPosition;
        Vector2 fresh = (now - prevContentPos_) / dt;
        float k = Mathf::Clamp01(dt * 10);
        velocity = velocity + (fresh - velocity) * k;
    }
    prevContentPos_ = c->anchoredPosition;
    havePrev_ = true;
}
