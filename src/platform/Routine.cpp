/*
 * Runs coroutines on behalf of components, resuming each one when its wait is over. Start runs a
 * routine up to its first suspension; after that ResumeFrame and ResumeEndOfFrame poll the
 * recorded waits. A routine and the routines it awaits share one RoutineState, whose resume handle
 * points at the innermost one, so the scheduler continues the chain where it stopped. Finish ends
 * a routine and frees its frame, while its entry stays in the lists, marked finished, until
 * Compact can remove it.
 */
#include "platform/Routine.h"

#include "platform/Clock.h"
#include "platform/Component.h"
#include "platform/DebugLog.h"
#include "platform/Engine.h"
#include "platform/Engine.h"

#include <algorithm>

namespace platform {

namespace {
// Accumulated frame times are not exact; a wait that is this close to its end counts as over.
constexpr double TimeTolerance = 1e-6;
} // namespace

// An awaited routine hands control straight back to its parent, which becomes the handle to
// resume. Only the outermost routine, having no continuation, marks the whole state finished.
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
    // The child takes over the parent's state, so a wait inside it is recorded where the scheduler
    // looks. Returning the child's handle starts it at once.
    child.promise().state = parent.promise().state;
    child.promise().continuation = parent;
    if (RoutineState* state = parent.promise().state) state->resume = child;
    return child;
}

void Routine::Awaiter::await_resume() const {
    // A child's exception comes out at the parent's co_await, where the parent may catch it. One
    // that escapes the outermost routine is logged by Finish.
    if (child && child.promise().error) std::rethrow_exception(child.promise().error);
}

bool RoutineHandle::IsRunning() const {
    // A handle may outlive the engine; without one nothing counts as running.
    Engine* engine = Engine::CurrentOrNull();
    return _id != 0 && engine && engine->Routines().IsRunning(_id);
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
    // The condition is polled by ResumeFrame, so the waiting routine goes on in a later frame, not
    // at the moment the other one ends.
    detail::SuspendFor(waiting, WaitKind::Condition, 0, [handle = handle] { return !handle.IsRunning(); });
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& state : _states) state->finished = true;
    _states.clear();
    _byId.clear();
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    if (!routine) return {};
    auto state = std::make_shared<RoutineState>();
    state->id = ++_lastId;
    state->owner = &owner;
    state->routine = std::move(routine);
    state->routine.GetHandle().promise().state = state.get();
    state->resume = state->routine.GetHandle();
    ++owner._routineCount;
    // Listed before the first resume, so that the routine can already be found by its id while it
    // runs.
    _states.push_back(state);
    _byId.emplace(state->id, state.get());
    RoutineHandle handle{state->id};
    Resume(*state);
    return handle;
}

void RoutineScheduler::Resume(RoutineState& state) {
    // The owner outlives this step of its routine: what the routine destroys waits for the end of a frame.
    Engine& engine = state.owner->Engine();
    // Cleared so that an old wait cannot apply again; SuspendFor fills in the new one while the
    // routine runs.
    state.wait = WaitKind::None;
    state.running = true;
    ++engine._gameCodeRunning;
    ++_resuming;
    state.resume.resume();
    --_resuming;
    --engine._gameCodeRunning;
    state.running = false;
    // The wait is measured from the suspension. A 0.5 second game wait begun at time 2.0 is ready
    // once the time reaches 2.5, less the tolerance. The frame number keeps ResumeFrame from
    // resuming the routine again in the same frame.
    state.waitFrame = _clock.FrameCount();
    state.waitStart = state.wait == WaitKind::RealSeconds ? _clock.RealTime() : _clock.Time();
    if (state.finished || state.stopRequested) Finish(state);
}

void RoutineScheduler::Detach(RoutineState& state) {
    // Clearing the owner makes a second call harmless, which matters because a routine that stops
    // itself is detached at once and passes through Finish again after it suspends.
    if (state.owner) --state.owner->_routineCount;
    state.owner = nullptr;
}

void RoutineScheduler::Finish(RoutineState& state) {
    // A coroutine's frame must not be destroyed while it is executing, so only the request is
    // noted here and Resume calls Finish again afterwards.
    if (state.running) {
        // A routine that stops itself ends when it next suspends. Its owner may be gone by then.
        state.stopRequested = true;
        Detach(state);
        return;
    }
    if (state.routine) {
        auto& promise = state.routine.GetHandle().promise();
        if (promise.error) {
            const std::string where =
                state.owner ? "Routine on '" + state.owner->Object().Path() + "' (" + state.owner->TypeName() + ")"
                            : std::string("A stopped routine");
            try {
                std::rethrow_exception(promise.error);
            } catch (const std::exception& error) {
                _log.Error(where + " failed: " + error.what());
            } catch (...) {
                _log.Error(where + " failed");
            }
        }
    }
    state.finished = true;
    Detach(state);
    state.condition = nullptr;
    // Destroying the frame also destroys every nested routine it was awaiting.
    state.routine = Routine();
}

void RoutineScheduler::Stop(RoutineHandle& handle) {
    if (auto found = _byId.find(handle.Id()); found != _byId.end() && !found->second->finished)
        Finish(*found->second);
    handle = {};
}

void RoutineScheduler::StopAll(Component& owner) {
    // By index: a stopped routine's locals may start new routines as they go.
    for (std::size_t i = 0; i < _states.size() && owner._routineCount > 0; ++i)
        if (_states[i]->owner == &owner && !_states[i]->finished) Finish(*_states[i]);
}

void RoutineScheduler::ResumeFrame(std::uint64_t frame) {
    // The count is taken first, so routines started during this pass are not visited in it. The
    // copied pointer below keeps the state alive even if the list grows and moves its elements.
    const std::size_t count = _states.size();
    for (std::size_t i = 0; i < count; ++i) {
        std::shared_ptr<RoutineState> state = _states[i];
        if (state->finished || state->running || state->waitFrame >= frame) continue;
        // Its object is destroyed and goes at the end of this frame, routines and all.
        if (state->owner->IsDestroyed()) continue;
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
        // There is no frame check here: a routine that begins this wait earlier in a frame resumes
        // at the end of that same frame. If it waits for the end of a frame again, the loop has
        // already passed it, so it runs at the next call.
        if (!state->finished && !state->running && state->wait == WaitKind::EndOfFrame && !state->owner->IsDestroyed())
            Resume(*state);
    }
    Compact();
}

void RoutineScheduler::Compact() {
    // A resumed routine may be running inside a loop that walks the list by index, so nothing is
    // erased until the outermost resume has returned.
    if (_resuming > 0) return;
    std::erase_if(_states, [this](const auto& state) {
        // The map holds plain pointers, so its entry goes before the state itself is released.
        if (state->finished) _byId.erase(state->id);
        return state->finished;
    });
}

bool RoutineScheduler::IsRunning(std::uint64_t id) const {
    auto found = _byId.find(id);
    // A finished routine can stay in the map until the next Compact, so being found is not enough.
    return found != _byId.end() && !found->second->finished;
}

std::size_t RoutineScheduler::RunningCount() const {
    return static_cast<std::size_t>(
        std::count_if(_states.begin(), _states.end(), [](const auto& state) { return !state->finished; }));
}

} // namespace platform
