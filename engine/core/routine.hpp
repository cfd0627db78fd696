#pragma once
// Timed routines: C++20 coroutines owned by a component and resumed by the world once a frame, in
// the routines phase. A routine runs at once when started, up to its first wait.
//
//   Routine Blink(Node* n) { for (;;) { n->SetActive(!n->ActiveSelf()); co_await WaitSeconds{0.5f}; } }
//   StartRoutine(Blink(node));
//
// A routine may await another routine (it runs inside the caller, to its end). Stopping a routine, or
// deactivating or destroying its owner's node, ends it at its current wait; a routine stopped while it
// runs ends at its next wait.
#include <cstdint>
#include <exception>
#include <memory>
#include <utility>

#include "engine/core/coroutine.hpp"

namespace engine {

class World;
class Component;

struct WaitSeconds {  // scaled seconds; never resumes within the frame it was issued
    float seconds = 0.f;
};
struct WaitSecondsRealtime {  // unscaled seconds
    float seconds = 0.f;
};
struct WaitFrame {};  // resumes in the next frame whose time scale is not 0

struct RoutineState {
    enum class Wait { None, Seconds, Realtime, Frame };
    World* world = nullptr;
    Component* owner = nullptr;
    coroutine_handle<> root;
    coroutine_handle<> leaf;  // the innermost routine, suspended at a wait
    // The routine to run on once the running one has suspended: a child it awaits, or the parent of a
    // child that ended. The world resumes it from its own loop instead of the routines handing control
    // straight to each other (symmetric transfer), which needs guaranteed tail calls that WebAssembly
    // builds do not have.
    coroutine_handle<> next;
    Wait wait = Wait::None;
    double wakeAt = 0.0;
    std::uint64_t issuedFrame = 0;
    bool running = false;
    bool finished = false;
    bool cancelled = false;
    std::exception_ptr error;
};

class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = coroutine_handle<promise_type>;

    struct WaitAwaiter {
        RoutineState* state;
        RoutineState::Wait kind;
        float seconds;
        bool await_ready() const noexcept { return false; }
        void await_suspend(coroutine_handle<> h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        RoutineState* state = nullptr;
        coroutine_handle<> continuation;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() const noexcept { return false; }
            void await_suspend(Handle h) noexcept {
                promise_type& p = h.promise();
                if (p.continuation && !p.state->error) p.state->next = p.continuation;
                else if (!p.continuation) p.state->finished = true;
            }
            void await_resume() const noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { state->error = std::current_exception(); }

        WaitAwaiter await_transform(WaitSeconds w) { return {state, RoutineState::Wait::Seconds, w.seconds}; }
        WaitAwaiter await_transform(WaitSecondsRealtime w) { return {state, RoutineState::Wait::Realtime, w.seconds}; }
        WaitAwaiter await_transform(WaitFrame) { return {state, RoutineState::Wait::Frame, 0.f}; }
        Routine&& await_transform(Routine&& child) { return std::move(child); }
    };

    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    // Awaiting a routine from another runs it inside the caller.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    void await_suspend(Handle parent) noexcept {
        RoutineState* state = parent.promise().state;
        handle_.promise().state = state;
        handle_.promise().continuation = parent;
        state->next = handle_;
    }
    void await_resume() const noexcept {}

    Handle Release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

// What StartRoutine returns: stops the routine if it still runs; reads as finished once it is over.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> s) : state_(std::move(s)) {}
    bool IsRunning() const;
    void Stop();

private:
    std::weak_ptr<RoutineState> state_;
};

}  // namespace engine
