// Awaiters of timed sequences; the driver lives in World.
#include "platform/routine.h"

#include "platform/log.h"
#include "platform/world.h"

void Routine::promise_type::unhandled_exception() {
    // The game raises no errors of its own; an exception ends just this routine.
    Log::Error("a timed sequence ended with an exception");
}

bool Routine::NestedAwaiter::await_suspend(Handle parent) {
    parent.promise().child = child;
    child.resume();
    if (child.done()) {
        parent.promise().child = {};
        return false;
    }
    return true;
}

void WaitAwaiter::await_suspend(Routine::Handle h) const {
    World& w = World::Current();
    h.promise().resumeAt = w.time + static_cast<double>(seconds);
    h.promise().resumeFrame = w.frameCount + 1;
}

void NextFrameAwaiter::await_suspend(Routine::Handle h) const {
    World& w = World::Current();
    h.promise().resumeAt = 0;
    h.promise().resumeFrame = w.frameCount + 1;
}
