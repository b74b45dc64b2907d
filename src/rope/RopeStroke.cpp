// The stroke as the rope code sees it.
#include "rope/RopeStroke.h"

#include <cstdint>

#include "platform/physics/physics.h"
#include "rope/PointerProbe.h"

namespace {
// The press probe of the latest press, kept for the frame it happened in.
struct PressProbe {
    uint64_t serial = 0;
    Ref<Collider2D> hit;
};
PressProbe& Probe() {
    static PressProbe p;
    return p;
}
}  // namespace

const Input::Stroke& RopeStroke::Now() { return Input::stroke(); }

Vector2 RopeStroke::FingerScreen() { return Now().fingerPosition(); }

Vector3 RopeStroke::World(Vector2 screen) { return PointerProbe::WorldPoint(screen); }

Collider2D* RopeStroke::PressHit() {
    const Input::Stroke& s = Now();
    if (!s.pressed) return nullptr;
    PressProbe& p = Probe();
    if (p.serial != s.serial) {
        p.serial = s.serial;
        p.hit = Ref<Collider2D>(PointerProbe::Single(s.position));
    }
    return p.hit.get();
}

std::vector<Collider2D*> RopeStroke::UnderFinger() { return PointerProbe::Full(FingerScreen()); }
