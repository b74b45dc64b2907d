// Timed sequences as C++20 coroutines.
//
//   Routine GameMaster::Ready() {
//       co_await Wait(1.2f);   // seconds of scaled time; a time scale of 0 holds it
//       GameStart();
//   }
//   StartRoutine(Ready());     // owned by this behaviour's object
//
// A routine runs at once up to its first wait. Waits end during the routine step of a
// later frame. When the owning object is destroyed or deactivated the coroutine frame is
// destroyed without being resumed again. `co_await OtherRoutine()` runs a nested routine
// to its end as part of this one.
#pragma once

#include <coroutine>
#include <utility>

class Routine {
public:
    struct promise_type {
        // Wait state of this frame (the innermost running routine decides).
        double resumeAt = 0;     // scaled time at which a Wait ends
        long resumeFrame = 0;    // earliest frame at which it may resume
        std::coroutine_handle<promise_type> child;  // nested routine being awaited

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    Handle Release() { return std::exchange(h_, {}); }
    bool valid() const { return static_cast<bool>(h_); }

    // co_await on a routine runs it as a nested step of the awaiting routine.
    struct NestedAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        bool await_suspend(Handle parent);
        void await_resume() noexcept {}
        ~NestedAwaiter() {
            if (child) child.destroy();
        }
    };
    NestedAwaiter operator co_await() && { return NestedAwaiter{Release()}; }

private:
    void Reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

// Suspends for `seconds` of scaled game time (at least until the next frame).
struct WaitAwaiter {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
inline WaitAwaiter Wait(float seconds) { return WaitAwaiter{seconds}; }

// Suspends until the next frame's routine step.
struct NextFrameAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
inline NextFrameAwaiter NextFrame() { return {}; }
