#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

class Component;
struct RoutineState;

// A frame routine: a coroutine that runs a step each frame and may wait. It does nothing until a component
// starts it (Component::StartRoutine) or another routine awaits it (co_await SubRoutine()).
//
//   Routine Bolt::SpringBack() {
//       while (Normalized() > 0) { ...; co_await NextFrame{}; }
//       co_await Seconds{0.25f};        // game time, scaled by the time scale
//       co_await RealSeconds{1.f};      // real time
//       co_await Until{[&] { return loaded; }};
//   }
//
// Every wait lasts until a later frame, except Until whose condition already holds, and EndOfFrame.
class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle finished) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        RoutineState* state = nullptr;
        std::coroutine_handle<> continuation;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    // Lets one routine run another to its end: co_await Child();
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() const;
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    explicit operator bool() const { return static_cast<bool>(_handle); }
    Handle GetHandle() const { return _handle; }
    Awaiter operator co_await() const& noexcept { return {_handle}; }
    Awaiter operator co_await() const&& noexcept { return {_handle}; }

private:
    explicit Routine(Handle handle) : _handle(handle) {}
    void Reset() {
        if (_handle) std::exchange(_handle, {}).destroy();
    }
    Handle _handle;
};

// Waits. Each is awaited inside a started routine.
struct NextFrame {};
struct EndOfFrame {};
struct Seconds {
    float seconds;
};
struct RealSeconds {
    float seconds;
};
struct Until {
    std::function<bool()> condition;
};
struct While {
    std::function<bool()> condition;
};

enum class WaitKind { None, NextFrame, EndOfFrame, GameSeconds, RealSeconds, Condition };

// What the scheduler keeps of one started routine.
struct RoutineState {
    Routine routine;
    Component* owner = nullptr;
    std::coroutine_handle<> resume; // the innermost suspended frame of the chain
    WaitKind wait = WaitKind::None;
    std::uint64_t waitFrame = 0;
    double waitStart = 0;
    double waitLength = 0;
    std::function<bool()> condition;
    bool running = false;
    bool stopRequested = false;
    bool finished = false;
};

// Refers to a started routine; reads as not running once it ended or was stopped.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> state) : _state(std::move(state)) {}
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }

private:
    friend class RoutineScheduler;
    std::weak_ptr<RoutineState> _state;
};

// Lets a routine wait for another started routine: co_await handle;
struct RoutineHandleAwaiter {
    RoutineHandle handle;
    bool await_ready() const { return !handle.IsRunning(); }
    void await_suspend(Routine::Handle waiting) const;
    void await_resume() const noexcept {}
};
inline RoutineHandleAwaiter operator co_await(RoutineHandle handle) { return {std::move(handle)}; }

namespace detail {
void SuspendFor(Routine::Handle waiting, WaitKind kind, double length, std::function<bool()> condition);
} // namespace detail

// What `co_await` on one of the waits above does.
struct WaitAwaiter {
    WaitKind kind;
    double length = 0;
    std::function<bool()> condition;
    bool ready = false;

    bool await_ready() const noexcept { return ready; }
    void await_suspend(Routine::Handle waiting) {
        detail::SuspendFor(waiting, kind, length, std::move(condition));
    }
    void await_resume() const noexcept {}
};

inline WaitAwaiter operator co_await(NextFrame) { return {WaitKind::NextFrame, 0, {}, false}; }
inline WaitAwaiter operator co_await(EndOfFrame) { return {WaitKind::EndOfFrame, 0, {}, false}; }
inline WaitAwaiter operator co_await(Seconds wait) { return {WaitKind::GameSeconds, wait.seconds, {}, false}; }
inline WaitAwaiter operator co_await(RealSeconds wait) { return {WaitKind::RealSeconds, wait.seconds, {}, false}; }
// The condition is checked at once; when it already holds no frame passes.
inline WaitAwaiter operator co_await(Until wait) {
    const bool ready = !wait.condition || wait.condition();
    return {WaitKind::Condition, 0, std::move(wait.condition), ready};
}
inline WaitAwaiter operator co_await(While wait) {
    const bool ready = !wait.condition || !wait.condition();
    return {WaitKind::Condition, 0, [condition = std::move(wait.condition)] { return !condition(); }, ready};
}

class Clock;
class DebugLog;

// Resumes the started routines of one engine, each when its wait is over.
class RoutineScheduler {
public:
    RoutineScheduler(const Clock& clock, DebugLog& log) : _clock(clock), _log(log) {}
    ~RoutineScheduler();

    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(RoutineHandle& handle);
    void StopAll(Component& owner);

    // Called once per frame by the engine: after Update, and at the end of the frame.
    void ResumeFrame(std::uint64_t frame);
    void ResumeEndOfFrame();

    std::size_t RunningCount() const;

private:
    void Resume(RoutineState& state);
    void Finish(RoutineState& state);
    void Compact();

    const Clock& _clock;
    DebugLog& _log;
    std::vector<std::shared_ptr<RoutineState>> _states;
    int _resuming = 0;
};

} // namespace platform
