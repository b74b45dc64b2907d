// The orthographic camera: what part of the world is on screen, and conversions between
// screen pixels and world points.
#pragma once

#include <cstdint>

#include "platform/core/object.h"
#include "platform/core/reflection.h"

struct Ray {
    Vector3 origin;
    Vector3 direction;  // unit length
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

// Looks along its local +z (a camera at z = -10 sees the scene at z = 0). Screen points are
// pixels from the bottom left with z the distance in front of the camera.
class Camera : public Component {
    SUNRISE_TYPE(Camera)
  public:
    enum class ClearFlags : int32_t { SolidColor = 0, Nothing = 1 };
    float orthographicSize = 5;  // half the visible height in scene units
    Color backgroundColor{0.043f, 0.063f, 0.188f, 1};
    float depth = 0;  // cameras draw in increasing depth
    ClearFlags clearFlags = ClearFlags::SolidColor;
    int32_t cullingMask = -1;  // layers drawn, one bit per layer
    float nearClipPlane = 0.3f;
    // Shifts only what is drawn, in scene units along the camera's own axes (a short nudge
    // after a blast, say): the transform, and so every screen/world conversion, stays put.
    Vector2 viewOffset{0, 0};

    // The first active camera tagged "MainCamera" in the loaded scenes, or null.
    static Camera* main();
    // Every active, enabled camera in drawing order (depth, then creation order).
    static std::vector<Camera*> allCameras();

    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    // From the near plane through the screen point, along the camera's forward axis.
    Ray ScreenPointToRay(Vector3 screen) const;
    // Scene units per screen pixel at the current screen size.
    float UnitsPerPixel() const;
    float aspect() const;
    int pixelWidth() const;
    int pixelHeight() const;
};
