// The rewarded video's waiting screen: up from the press until the video is ready, with a
// time-out after which it says the video could not be had and goes 2 s later.
#pragma once

#include "platform/core/object.h"

class MovieWaitingScreen {
  public:
    static constexpr float kTimeOut = 60.f;

    // Puts the screen up (one copy; the failure panel hidden) and starts the count-down.
    void Open();
    // One frame of waiting; true once the time-out has run out.
    bool CountDown(float dt);
    // Takes the screen down: the video is ready, or the failure has been shown long enough.
    // A press made meanwhile keeps waiting.
    void Close();
    // The time-out ran out: the failure panel shows; the screen stays until Close.
    void ShowFailure();

    bool waiting = false;    // between the press and the video (or the time-out)
    float timeLeft = 0;      // seconds of the time-out still to run
    Ref<GameObject> screen;  // the "MovieLoadingCanvas" copy, while up
    Ref<GameObject> failedPanel;
};
