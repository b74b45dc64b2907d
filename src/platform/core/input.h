// The primary pointer (left mouse button or first touch) and the back key. Screen
// positions are pixels with the origin at the bottom left and y up.
#pragma once

#include "platform/core/math.h"

namespace Input {
bool GetMouseButtonDown(int button);  // went down this frame
bool GetMouseButton(int button);      // held
bool GetMouseButtonUp(int button);    // released this frame
Vector3 mousePosition();              // screen pixels, z = 0
Vector3 releasePosition();            // where the pointer was last released, z = 0
bool GetBackKeyDown();                // Android back key / Escape on desktop: went down this frame
bool GetBackKey();                    // held, or tapped this frame

// Feeding, used by the application layer and by replays. Events queued during a frame
// are applied at the start of the next frame's input step.
void BeginFrame();  // clears the per-frame down/up flags
void PointerDown(Vector2 screen);
void PointerMove(Vector2 screen);
void PointerUp(Vector2 screen);
void BackKey();  // a tap: down and up
void BackKeyDown();
void BackKeyUp();
void Reset();
// Sees every event fed above ("down", "move", "up", "back"); for input recording.
void SetRecorder(void (*recorder)(const char* type, Vector2 screen));
}  // namespace Input
