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
// to its end as part of this one; when OtherRoutine is a member of a behaviour on another
// object, it is started as that object's own routine instead and awaited through its
// handle, so each object's code only ever runs while that object is alive:
//
//   co_await gm->Clear();                       // gm's routine; this one waits for it
//   RoutineHandle h = StartRoutine(Blink());    // weak: stop or await it later
//   h.Stop();  co_await h;                      // safe after either object is gone
#pragma once

#include <coroutine>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/core/object.h"

struct RoutineState;  // the scheduler's record of a started routine

// A weak handle on a started routine. It reads as running until the routine ends, is
// stopped, or its object is destroyed or deactivated; it stays safe to use after any of
// these and after the world is gone.
class RoutineHandle {
  public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> s) : state_(std::move(s)) {}
    bool running() const;
    explicit operator bool() const { return running(); }
    // Ends the routine without resuming it again (takes effect in this frame's routine step;
    // it never runs another line).
    void Stop() const;

    struct Awaiter {
        std::weak_ptr<RoutineState> state;
        bool await_ready() const noexcept;
        template <class Promise>
        void await_suspend(std::coroutine_handle<Promise> h) const {
            h.promise().awaiting = state;
            h.promise().resumeAt = 0;
            h.promise().resumeFrame = 0;
        }
        void await_resume() const noexcept {}
    };
    // co_await handle: the awaiting routine waits (in the routine step) until this one is
    // no longer running; at once when it is not.
    Awaiter operator co_await() const { return Awaiter{state_}; }
    const std::weak_ptr<RoutineState>& state() const { return state_; }

  private:
    std::weak_ptr<RoutineState> state_;
};

class Routine {
  public:
    struct promise_type {
        // Wait state of this frame (the innermost running routine decides).
        double resumeAt = 0;                        // scaled time at which a Wait ends
        long resumeFrame = 0;                       // earliest frame at which it may resume
        std::coroutine_handle<promise_type> child;  // nested routine being awaited
        std::weak_ptr<RoutineState> awaiting;       // another object's routine being awaited
        std::weak_ptr<Component> self;              // the behaviour whose member this is

        promise_type() = default;
        // A member routine of a component knows its component (the implicit object argument
        // comes first). Chosen by overloads in the body, not by a constraint: a trait on the
        // class would be fixed while the class is still incomplete.
        template <class Self, class... Args>
        promise_type(Self& s, Args&...) : self(SelfOf(&s)) {}
        static std::weak_ptr<Component> SelfOf(Component* c) { return c->weak_from_this(); }
        static std::weak_ptr<Component> SelfOf(const Component* c) {
            return const_cast<Component*>(c)->weak_from_this();
        }
        static std::weak_ptr<Component> SelfOf(const void*) { return {}; }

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
