#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <unordered_map>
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
// Waits until (or while) a condition holds; it is checked at once, then once per frame.
//
// The condition must be trivially destructible: capture references, `this`, pointers and plain values,
// not strings, shared pointers, handles or std::function. GCC 12 destroys some temporaries of a
// co_await expression twice, which is harmless only for such values (the check below enforces it). To
// wait on a std::function, capture it by reference: co_await Until{[&condition] { return condition(); }};
template <class Condition>
struct Until {
    Condition condition;
};
template <class Condition>
Until(Condition) -> Until<Condition>;
template <class Condition>
struct While {
    Condition condition;
};
template <class Condition>
While(Condition) -> While<Condition>;

enum class WaitKind { None, NextFrame, EndOfFrame, GameSeconds, RealSeconds, Condition };

// What the scheduler keeps of one started routine.
struct RoutineState {
    std::uint64_t id = 0;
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

// Refers to a started routine; reads as not running once it ended or was stopped, and once its engine
// is gone. A plain number, so that it is safe inside co_await expressions (see Until).
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::uint64_t id) : _id(id) {}
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }
    std::uint64_t Id() const { return _id; }

private:
    std::uint64_t _id = 0;
};

// Lets a routine wait for another started routine: co_await handle;
struct RoutineHandleAwaiter {
    RoutineHandle handle;
    bool await_ready() const { return !handle.IsRunning(); }
    void await_suspend(Routine::Handle waiting) const;
    void await_resume() const noexcept {}
};
inline RoutineHandleAwaiter operator co_await(RoutineHandle handle) { return {handle}; }

namespace detail {
void SuspendFor(Routine::Handle waiting, WaitKind kind, double length, std::function<bool()> condition);
} // namespace detail

// What `co_await` on a timed wait does. Holds only plain values (see Until).
struct TimedAwaiter {
    WaitKind kind;
    double length;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle waiting) const { detail::SuspendFor(waiting, kind, length, nullptr); }
    void await_resume() const noexcept {}
};

template <class Condition, bool Negate>
struct ConditionAwaiter {
    static_assert(std::is_trivially_destructible_v<Condition>,
                  "A routine's wait condition may capture only references, pointers and plain values");
    Condition condition;

    bool await_ready() { return static_cast<bool>(condition()) != Negate; }
    void await_suspend(Routine::Handle waiting) {
        detail::SuspendFor(waiting, WaitKind::Condition, 0,
                           [condition = condition]() mutable { return static_cast<bool>(condition()) != Negate; });
    }
    void await_resume() const noexcept {}
};

inline TimedAwaiter operator co_await(NextFrame) { return {WaitKind::NextFrame, 0}; }
inline TimedAwaiter operator co_await(EndOfFrame) { return {WaitKind::EndOfFrame, 0}; }
inline TimedAwaiter operator co_await(Seconds wait) { return {WaitKind::GameSeconds, wait.seconds}; }
inline TimedAwaiter operator co_await(RealSeconds wait) { return {WaitKind::RealSeconds, wait.seconds}; }
template <class Condition>
ConditionAwaiter<Condition, false> operator co_await(Until<Condition> wait) {
    return {wait.condition};
}
template <class Condition>
ConditionAwaiter<Condition, true> operator co_await(While<Condition> wait) {
    return {wait.condition};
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
    bool IsRunning(std::uint64_t id) const;

private:
    void Resume(RoutineState& state);
    void Finish(RoutineState& state);
    void Detach(RoutineState& state);
    void Compact();

    const Clock& _clock;
    DebugLog& _log;
    std::vector<std::shared_ptr<RoutineState>> _states;
    std::unordered_map<std::uint64_t, RoutineState*> _byId;
    // Ids are never reused within a process, so a handle from an ended engine never names a new routine.
    static inline std::uint64_t _lastId = 0;
    int _resuming = 0;
};

} // namespace platform
