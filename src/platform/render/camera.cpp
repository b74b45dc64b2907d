// The orthographic camera and its screen <-> world conversions.
#include "platform/render/camera.h"

#include <algorithm>

#include "platform/core/app.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"

SUNRISE_DEFINE_TYPE(Camera, Component,
                    .Field("orthographicSize", &Camera::orthographicSize)
                        .Field("backgroundColor", &Camera::backgroundColor)
                        .Field("depth", &Camera::depth)
                        .Field("clearFlags", &Camera::clearFlags)
                        .Field("cullingMask", &Camera::cullingMask)
                        .Field("nearClipPlane", &Camera::nearClipPlane))

namespace {
bool IsCamera(Component* c) { return dynamic_cast<Camera*>(c) != nullptr; }
}  // namespace

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    if (!World::HasCurrent()) return out;
    for (Camera* c : EnabledObjectsOfType<Camera>()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(),
                     [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

Camera* Camera::main() {
    if (!World::HasCurrent()) return nullptr;
    for (Component* c : EnabledComponentsOfType(typeid(Camera), IsCamera))
        if (c->gameObject()->CompareTag("MainCamera")) return static_cast<Camera*>(c);
    return nullptr;
}

int Camera::pixelWidth() const { return Screen::width(); }
int Camera::pixelHeight() const { return Screen::height(); }
float Camera::aspect() const { return float(pixelWidth()) / float(std::max(1, pixelHeight())); }
float Camera::UnitsPerPixel() const {
    return 2 * orthographicSize / float(std::max(1, pixelHeight()));
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    float u = UnitsPerPixel();
    Vector3 local{(screen.x - pixelWidth() * 0.5f) * u, (screen.y - pixelHeight() * 0.5f) * u,
                  screen.z};
    const Transform& t = transform();
    return t.position() + t.rotation() * local;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Transform& t = transform();
    Vector3 local = t.rotation().Inverse() * (world - t.position());
    float u = UnitsPerPixel();
    return {local.x / u + pixelWidth() * 0.5f, local.y / u + pixelHeight() * 0.5f, local.z};
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
    Vector3 origin = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane});
    return {origin, (transform().rotation() * Vector3{0, 0, 1}).Normalized()};
}
