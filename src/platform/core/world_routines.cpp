// The routine scheduler: starting, stopping and resuming timed sequences, nested routines
// and routines awaiting another object's.
#include <algorithm>

#include "platform/core/world.h"

RoutineHandle World::StartRoutine(GameObject* owner, const Component* starter, Routine r) {
    Routine::Handle h = r.Release();
    if (!h) return {};
    if (!owner || owner->destroyed_ || !owner->activeInHierarchy()) {
        h.destroy();  // an inactive object cannot run routines
        return {};
    }
    auto state = std::make_shared<RoutineState>();
    state->owner = owner->weak_from_this();
    routines_.push_back({owner->weak_from_this(), starter, h, state});
    size_t index = routines_.size() - 1;
    // Run at once up to the first wait.
    h.promise().resumeFrame = 0;
    h.promise().resumeAt = 0;
    bool finished = ResumeRoutine(index);
    if (finished) return {};
    return RoutineHandle(state);
}

void World::StopRoutines(GameObject* owner, const Component* starter) {
    // Only mark here: a routine may be stopping itself while it runs. The frames are
    // destroyed in the routine step, never resumed again.
    for (auto& r : routines_) {
        auto o = r.owner.lock();
        if (o.get() == owner && (!starter || r.starter == starter)) {
            r.owner.reset();
            if (r.state) r.state->stopped = true;
        }
    }
}

namespace {
Routine::Handle Innermost(Routine::Handle h) {
    while (h.promise().child) h = h.promise().child;
    return h;
}
Routine::Handle ParentOf(Routine::Handle top, Routine::Handle child) {
    for (Routine::Handle h = top; h.promise().child; h = h.promise().child)
        if (h.promise().child == child) return h;
    return {};
}
}  // namespace

// Resumes the innermost routine of entry `index`; returns true when the entry finished.
bool World::ResumeRoutine(size_t index) {
    Routine::Handle top = routines_[index].handle;
    Routine::Handle h = Innermost(top);
    GameObject* outerOwner = runningOwner_;
    runningOwner_ = routines_[index].owner.lock().get();
    struct Restore {
        GameObject*& slot;
        GameObject* value;
        ~Restore() { slot = value; }
    } restore{runningOwner_, outerOwner};
    h.resume();
    // Unwind finished nested routines into their parents, within this frame.
    while (true) {
        top = routines_[index].handle;  // the vector may have grown
        if (!top) return true;
        Routine::Handle inner = Innermost(top);
        if (!inner.done()) return false;
        if (inner == top) {
            top.destroy();
            routines_[index].handle = {};
            return true;
        }
        Routine::Handle parent = ParentOf(top, inner);
        parent.promise().child = {};
        // The nested awaiter in the parent's frame destroys the child once resumed.
        if (routines_[index].owner.expired()) return false;
        runningOwner_ = routines_[index].owner.lock().get();
        parent.resume();
    }
}

void World::RunRoutines() {
    size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        auto& r = routines_[i];
        if (!r.handle) continue;
        auto owner = r.owner.lock();
        if (!owner || owner->destroyed_ || !owner->activeInHierarchy()) continue;
        if (r.state && r.state->stopped) continue;
        Routine::Handle inner = Innermost(r.handle);
        auto& p = inner.promise();
        if (frameCount < p.resumeFrame) continue;
        if (time + 1e-6 < p.resumeAt) continue;
        if (!p.awaiting.expired()) {
            if (RoutineHandle(p.awaiting).running()) continue;
            p.awaiting.reset();
        }
        ResumeRoutine(i);
    }
    // Sweep finished, stopped and orphaned routines.
    for (auto& r : routines_) {
        if (!r.handle) continue;
        auto owner = r.owner.lock();
        if (!owner || owner->destroyed_ || !owner->activeInHierarchy() ||
            (r.state && r.state->stopped)) {
            r.handle.destroy();
            r.handle = {};
        }
    }
    routines_.erase(
        std::remove_if(routines_.begin(), routines_.end(), [](auto& r) { return !r.handle; }),
        routines_.end());
}
