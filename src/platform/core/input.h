// The primary pointer (left mouse button or first touch) as one stroke model, and the back
// key. Screen positions are pixels with the origin at the bottom left and y up.
#pragma once

#include <cstdint>

#include "platform/core/math.h"

namespace Input {
// A stroke is one press of the primary pointer, from its press to its lift or its loss. The
// frame sees the stroke after all of the frame's events: a press and a lift queued in one
// frame both register (a quick tap), and a stroke whose lift never comes (focus or the app
// lost while pressed) ends as lost.
struct Stroke {
    bool pressed = false;  // began this frame
    bool held = false;     // down after this frame's events
    bool ended = false;    // lifted or lost this frame
    // The latest stroke was lost rather than lifted: nothing it was doing is completed.
    // Kept until the next press, so a behaviour that missed the frame it ended still knows.
    bool lost = false;
    Vector2 position;      // the pointer: the last press, move or lift (hovering moves too)
    Vector2 liftPosition;  // where the latest lifted stroke was let go
    // Counts presses over the whole run (a reset keeps counting), so what is worked out once
    // per press is told from the last press's.
    uint64_t serial = 0;
    // Where the stroke's finger is: the pointer while held; once let go, where it was lifted
    // (a mouse may hover on after a quick click).
    Vector2 fingerPosition() const { return held || lost ? position : liftPosition; }
};
const Stroke& stroke();

bool GetBackKeyDown();  // Android back key / Escape on desktop: went down this frame
bool GetBackKey();      // held, or tapped this frame

// Pointers are told apart by id (a touch's finger; the mouse and replays are 0): while a
// stroke is held, every other pointer is ignored, so a second finger neither starts a
// stroke nor ends the first one.
using PointerId = int64_t;

// Feeding, used by the application layer and by replays. Events queued during a frame
// are applied at the start of the next frame's input step.
void BeginFrame();  // applies the queue; the per-frame edges start cleared
void PointerDown(Vector2 screen, PointerId id = 0);
void PointerMove(Vector2 screen, PointerId id = 0);
void PointerUp(Vector2 screen, PointerId id = 0);
// The held stroke is lost (window focus or the app gone while pressed, a touch cancelled by
// the system); nothing when no stroke is held.
void PointerCancel();
void BackKey();  // a tap: down and up
void BackKeyDown();
void BackKeyUp();
void Reset();
// Sees every event fed above ("down", "move", "up", "cancel", "back"); for input recording.
void SetRecorder(void (*recorder)(const char* type, Vector2 screen));
}  // namespace Input
