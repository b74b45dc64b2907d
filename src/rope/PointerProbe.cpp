// Pointer probes through the main camera.
#include "rope/PointerProbe.h"

#include "platform/physics/physics.h"
#include "platform/render/camera.h"

namespace {
bool CameraRay(Vector2 screen, Vector2& origin, Vector2& direction) {
    Camera* cam = Camera::main();
    if (!cam) return false;
    Ray ray = cam->ScreenPointToRay({screen.x, screen.y, 0});
    origin = {ray.origin.x, ray.origin.y};
    direction = {ray.direction.x, ray.direction.y};
    return true;
}
}  // namespace

Collider2D* PointerProbe::Single(Vector2 screen) {
    Vector2 o, d;
    if (!CameraRay(screen, o, d)) return nullptr;
    RaycastHit2D hit = Physics2D::Raycast(o, d);
    return hit.collider;
}

std::vector<Collider2D*> PointerProbe::Full(Vector2 screen) {
    std::vector<Collider2D*> out;
    Vector2 o, d;
    if (!CameraRay(screen, o, d)) return out;
    for (auto& hit : Physics2D::RaycastAll(o, d)) out.push_back(hit.collider);
    return out;
}

Vector3 PointerProbe::WorldPoint(Vector2 screen) {
    Camera* cam = Camera::main();
    if (!cam) return {};
    Vector3 p = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
    return {p.x, p.y, 0};
}
