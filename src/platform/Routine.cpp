#include "platform/Routine.h"

#include "platform/Clock.h"
#include "platform/Component.h"
#include "platform/DebugLog.h"

#include <algorithm>

namespace platform {

namespace {
// Accumulated frame times are not exact; a wait that is this close to its end counts as over.
constexpr double TimeTolerance = 1e-6;
} // namespace

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle finished) noexcept {
    promise_type& promise = finished.promise();
    if (promise.continuation) {
        if (promise.state) promise.state->resume = promise.continuation;
        return promise.continuation;
    }
    if (promise.state) promise.state->finished = true;
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::Awaiter::await_suspend(Handle parent) noexcept {
    child.promise().state = parent.promise().state;
    child.promise().continuation = parent;
    if (RoutineState* state = parent.promise().state) state->resume = child;
    return child;
}

void Routine::Awaiter::await_resume() const {
    if (child && child.promise().error) std::rethrow_exception(child.promise().error);
}

bool RoutineHandle::IsRunning() const {
    auto state = _state.lock();
    return state && !state->finished;
}

void detail::SuspendFor(Routine::Handle waiting, WaitKind kind, double length, std::function<bool()> condition) {
    RoutineState* state = waiting.promise().state;
    if (!state) return;
    state->resume = waiting;
    state->wait = kind;
    state->waitLength = length;
    state->condition = std::move(condition);
    state->waitFrame = 0; // set by the scheduler right after the routine suspends
}

void RoutineHandleAwaiter::await_suspend(Routine::Handle waiting) const {
    detail::SuspendFor(waiting, WaitKind::Condition, 0, [handle = handle] { return !handle.IsRunning(); });
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& state : _states) state->finished = true;
    _states.clear();
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    if (!routine) return {};
    auto state = std::make_shared<RoutineState>();
    state->owner = &owner;
    state->routine = std::move(routine);
    state->routine.GetHandle().promise().state = state.get();
    state->resume = state->routine.GetHandle();
    ++owner._routineCount;
    _states.push_back(state);
    RoutineHandle handle{state};
    Resume(*state);
    return handle;
}

void RoutineScheduler::Resume(RoutineState& state) {
    state.wait = WaitKind::None;
    state.running = true;
    ++_resuming;
    state.resume.resume();
    --_resuming;
    state.running = false;
    state.waitFrame = _clock.FrameCount();
    state.waitStart = state.wait == WaitKind::RealSeconds ? _clock.RealTime() : _clock.Time();
    if (state.finished || state.stopRequested) Finish(state);
}

void RoutineScheduler::Finish(RoutineState& state) {
    if (state.running) {
        // A routine that stops itself ends when it next suspends.
        state.stopRequested = true;
        return;
    }
    const bool wasLive = state.owner != nullptr;
    if (state.routine) {
        auto& promise = state.routine.GetHandle().promise();
        if (promise.error && state.owner) {
            try {
                std::rethrow_exception(promise.error);
            } catch (const std::exception& error) {
                _log.Error("Routine on '" + state.owner->Object().Path() + "' (" + state.owner->TypeName() +
                           ") failed: " + error.what());
            } catch (...) {
                _log.Error("Routine on '" + state.owner->Object().Path() + "' failed");
            }
        }
    }
    state.finished = true;
    if (wasLive) --state.owner->_routineCount;
    state.owner = nullptr;
    state.condition = nullptr;
    // Destroying the frame also destroys every nested routine it was awaiting.
    state.routine = Routine();
}

void RoutineScheduler::Stop(RoutineHandle& handle) {
    if (auto state = handle._state.lock(); state && !state->finished) Finish(*state);
    handle = {};
}

void RoutineScheduler::StopAll(Component& owner) {
    if (owner._routineCount == 0) return;
    for (auto& state : _states)
        if (state->owner == &owner && !state->finished) Finish(*state);
}

void RoutineScheduler::ResumeFrame(std::uint64_t frame) {
    const std::size_t count = _states.size();
    for (std::size_t i = 0; i < count; ++i) {
        std::shared_ptr<RoutineState> state = _states[i];
        if (state->finished || state->running || state->waitFrame >= frame) continue;
        bool ready = false;
        switch (state->wait) {
        case WaitKind::NextFrame: ready = true; break;
        case WaitKind::GameSeconds: ready = _clock.Time() - state->waitStart >= state->waitLength - TimeTolerance; break;
        case WaitKind::RealSeconds:
            ready = _clock.RealTime() - state->waitStart >= state->waitLength - TimeTolerance;
            break;
        case WaitKind::Condition:
            try {
                ready = !state->condition || state->condition();
            } catch (const std::exception& error) {
                _log.Error("Routine wait condition on '" + state->owner->Object().Path() + "' failed: " + error.what());
                Finish(*state);
            }
            break;
        case WaitKind::EndOfFrame:
        case WaitKind::None: break;
        }
        if (ready && !state->finished) Resume(*state);
    }
    Compact();
}

void RoutineScheduler::ResumeEndOfFrame() {
    const std::size_t count = _states.size();
    for (std::size_t i = 0; i < count; ++i) {
        std::shared_ptr<RoutineState> state = _states[i];
        if (!state->finished && !state->running && state->wait == WaitKind::EndOfFrame) Resume(*state);
    }
    Compact();
}

void RoutineScheduler::Compact() {
    if (_resuming > 0) return;
    std::erase_if(_states, [](const auto& state) { return state->finished; });
}

std::size_t RoutineScheduler::RunningCount() const {
    return static_cast<std::size_t>(
        std::count_if(_states.begin(), _states.end(), [](const auto& state) { return !state->finished; }));
}

} // namespace platform
