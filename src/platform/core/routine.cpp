// Awaiters of timed sequences; the driver lives in World.
#include "platform/core/routine.h"

#include "platform/core/log.h"
#include "platform/core/world.h"

void Routine::promise_type::unhandled_exception() {
    // The game raises no errors of its own; an exception ends just this routine.
    Log::Error("a timed sequence ended with an exception");
}

bool RoutineHandle::running() const {
    auto s = state_.lock();
    if (!s || s->stopped) return false;
    auto owner = s->owner.lock();
    return owner && owner->scene() && owner->activeInHierarchy();
}

void RoutineHandle::Stop() const {
    if (auto s = state_.lock()) s->stopped = true;
}

bool RoutineHandle::Awaiter::await_ready() const noexcept {
    return !RoutineHandle(state).running();
}

bool Routine::NestedAwaiter::await_suspend(Handle parent) {
    // A member routine of another object's behaviour runs as that object's own routine, so
    // its code never outlives its object and the awaiting one never runs it after its own end.
    if (auto self = child.promise().self.lock(); self && World::HasCurrent()) {
        GameObject* owner = self->gameObject();
        World& w = World::Current();
        if (owner && owner != w.runningRoutineOwner()) {
            RoutineHandle h = w.StartRoutine(owner, self.get(), Routine(std::exchange(child, {})));
            if (!h.running()) return false;
            parent.promise().awaiting = h.state();
            parent.promise().resumeAt = 0;
            parent.promise().resumeFrame = 0;
            return true;
        }
    }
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
