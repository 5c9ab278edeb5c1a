/*
 * Drives waits and timed movements as routines on a component. An instance operation builds an
 * inner routine without a callback and hands it to Run, which awaits it and then goes through
 * FinishAndDestroy, so the caller's callback has one place to fire. Positions and rotations are
 * reduced to a number running from 0 to 1, which lets MoveNumber serve them as well as plain
 * numbers and angles.
 */
#include "core/SimpleCoroutine.h"

#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/Error.h"

#include <algorithm>
#include <cmath>
#include <limits>

using platform::NextFrame;
using platform::Routine;
using platform::RoutineHandle;
using platform::Time;

namespace {

using Action = SimpleCoroutine::Action;

// Makes callbacks optional: invoking an empty std::function would throw.
void Call(const Action& action) {
    if (action) action();
}

// The signed shorter turn from `from` to `to`, in (-180, 180].
float ShorterArc(float from, float to) {
    // fmod keeps the sign of the difference, so negatives are lifted by a turn first. From 350 to
    // 10: -340 becomes 20. From 10 to 350: 340 becomes -20.
    float difference = std::fmod(to - from, 360.f);
    if (difference < 0) difference += 360.f;
    return difference > 180.f ? difference - 360.f : difference;
}

// The number movement behind every MoveTowards: one step per frame of speed × frame time towards `end`,
// reporting the value after each step; the step that reaches or passes `end` reports `end` and ends.
Routine MoveNumber(float start, float end, std::function<void(float)> frameAction, Action onFinished,
                   std::function<float(float)> speed, bool alongShorterArc) {
    // Only a difference of zero is below the smallest positive float, so equal ends finish at once
    // and no value is reported.
    if (std::abs(start - end) < std::numeric_limits<float>::denorm_min()) {
        Call(onFinished);
        co_return;
    }
    // Fixed from the plain numbers, even when the shorter arc turns the other way; an angle then
    // finishes by being set to `end` below.
    const bool rising = end > start;
    float current = start;
    while (true) {
        // The speed is asked again each frame with the current value, and an empty function means
        // 1 unit per second. The first step is taken before any wait.
        const float step = (speed ? speed(current) : 1.f) * Time::DeltaTime();
        const float difference = alongShorterArc ? ShorterArc(current, end) : end - current;
        // Landing exactly on `end` avoids overshoot: from 0 to 10 in steps of 4 the values are 4,
        // 8 and 10.
        if (std::abs(difference) <= step)
            current = end;
        else
            current += difference > 0 ? step : -step;
        if (rising ? current >= end : current <= end) {
            if (frameAction) frameAction(end);
            Call(onFinished);
            co_return;
        }
        if (frameAction) frameAction(current);
        co_await NextFrame{};
    }
}

std::function<float(float)> Constant(float speed) {
    return [speed](float) { return speed; };
}

} // namespace

SimpleCoroutine& SimpleCoroutine::Create(platform::SceneObject* go, bool autoDestruct) {
    // A destroyed object counts as no object, and the null test has to come first because the
    // second test dereferences `go`.
    const bool ownsObject = !go || go->IsDestroyed();
    platform::SceneObject& host = ownsObject ? platform::Engine::Current().CreateObject("SimpleCoroutine") : *go;
    auto& helper = host.AddComponent<SimpleCoroutine>();
    helper._ownsObject = ownsObject;
    helper._autoDestruct = autoDestruct;
    return helper;
}

void SimpleCoroutine::FinishAndDestroy(const Action& onFinished) {
    Call(onFinished);
    // Read after the callback, so the callback can still change the outcome through
    // SetAutoDestruct.
    if (!_autoDestruct) return;
    if (_ownsObject)
        Engine().Destroy(Object());
    else
        Destroy();
}

void SimpleCoroutine::StopCoroutineManually() {
    // Has to come first: a routine left running could still reach its own FinishAndDestroy and
    // fire its callback.
    StopAllRoutines();
    FinishAndDestroy(nullptr);
}

RoutineHandle SimpleCoroutine::Run(Routine routine, Action onFinished) {
    return StartRoutine(RunThenFinish(std::move(routine), std::move(onFinished)));
}

// Both parameters are taken by value so that they live in the coroutine's frame after Run has
// returned. On an auto-destructing helper, whichever operation ends first removes it, even if
// others are still under way.
Routine SimpleCoroutine::RunThenFinish(Routine routine, Action onFinished) {
    co_await routine;
    FinishAndDestroy(onFinished);
}

RoutineHandle SimpleCoroutine::Delay(float seconds, Action onFinished) {
    // The inner callback stays empty; passing `onFinished` here too would run it twice.
    return Run(DelayEnumerator(seconds, nullptr), std::move(onFinished));
}

RoutineHandle SimpleCoroutine::WaitUntil(Condition condition, Action action) {
    return Run(WaitUntilEnumerator(std::move(condition), nullptr), std::move(action));
}

RoutineHandle SimpleCoroutine::CallCoroutineForEveryFrame(Condition terminate, Action frameAction, Action onFinished) {
    if (!terminate) throw platform::Error("Terminate Action important to Call this Coroutine");
    // The lambda takes its data as parameters, not captures: captures live in the closure, which
    // is gone once this function returns, while the routine runs on. `ended` is tested before each
    // action, so the action may never run.
    auto everyFrame = [](Condition ended, Action eachFrame) -> Routine {
        while (!ended()) {
            Call(eachFrame);
            co_await NextFrame{};
        }
    };
    return Run(everyFrame(std::move(terminate), std::move(frameAction)), std::move(onFinished));
}

RoutineHandle SimpleCoroutine::Coroutine(Routine routine, Action completed) {
    return Run(std::move(routine), std::move(completed));
}

RoutineHandle SimpleCoroutine::MoveTowards(float start, float end, std::function<void(float)> frameAction,
                                           Action onFinished, float speed) {
    return MoveTowards(start, end, std::move(frameAction), std::move(onFinished), Constant(speed));
}

RoutineHandle SimpleCoroutine::MoveTowards(float start, float end, std::function<void(float)> frameAction,
                                           Action onFinished, std::function<float(float)> speed) {
    return Run(MoveNumber(start, end, std::move(frameAction), nullptr, std::move(speed), false), std::move(onFinished));
}

RoutineHandle SimpleCoroutine::MoveTowards(glm::quat start, glm::quat end, std::function<void(glm::quat)> frameAction,
                                           Action onFinished, float normalizedSpeed) {
    auto blend = [start, end, frameAction = std::move(frameAction)](float t) {
        // The weighted sum of two different unit quaternions is generally shorter than unit
        // length, so it is scaled back. The duration depends on the speed alone: 0.5 takes two
        // seconds whatever the angle.
        if (frameAction) frameAction(glm::normalize(start * (1.f - t) + end * t));
    };
    return Run(MoveNumber(0.f, 1.f, std::move(blend), nullptr, Constant(normalizedSpeed), false), std::move(onFinished));
}

RoutineHandle SimpleCoroutine::MoveTowards(glm::vec3 start, glm::vec3 end, std::function<void(glm::vec3)> frameAction,
                                           Action onFinished, float speed) {
    // Dividing by the distance turns units per second into a share of the path: 10 units at speed
    // 5 give 0.5 per second, so two seconds.
    const float distance = glm::distance(start, end);
    // A point already at its end gets there in the first step that takes any time.
    const float normalizedSpeed = distance > 0 ? speed / distance : std::numeric_limits<float>::max();
    auto place = [start, end, frameAction = std::move(frameAction)](float t) {
        if (frameAction) frameAction(start + (end - start) * std::clamp(t, 0.f, 1.f));
    };
    return Run(MoveNumber(0.f, 1.f, std::move(place), nullptr, Constant(normalizedSpeed), false), std::move(onFinished));
}

RoutineHandle SimpleCoroutine::MoveTowardsAngle(float start, float end, std::function<void(float)> frameAction,
                                                Action onFinished, float speed) {
    // Values on the way are not wrapped: from 350 to 10 in steps of 5 the reports are 355, 360,
    // 365 and then 10.
    return Run(MoveNumber(start, end, std::move(frameAction), nullptr, Constant(speed), true), std::move(onFinished));
}

RoutineHandle SimpleCoroutine::LerpNormalized(std::function<void(float)> frameAction, Action onFinished,
                                              float lerpSpeed, float start, float target) {
    return Run(LerpNormalizedEnumerator(std::move(frameAction), nullptr, lerpSpeed, start, target),
               std::move(onFinished));
}

Routine SimpleCoroutine::CoastEnumerator(float velocity, float friction, std::function<void(float)> frameAction) {
    // Without friction it would never stop: such a motion is no motion.
    if (!(friction > 0) || !std::isfinite(velocity)) co_return;
    while (velocity != 0) {
        // Waits before measuring, so the first movement is reported in the frame after the start.
        co_await NextFrame{};
        const float dt = Time::DeltaTime();
        // The distance covered while slowing down over this frame (or until it stopped within it).
        const float slowing = friction * dt;
        // Sets exactly zero once friction would use up the remaining speed, which ends the loop
        // and prevents a reversal; copysign makes it work in both directions. With velocity 10,
        // friction 4 and one-second frames, the speeds are 6, 2 and 0 and the distances 8, 4 and
        // 0.5.
        const float next = std::abs(velocity) <= slowing ? 0.f : velocity - std::copysign(slowing, velocity);
        const float seconds = std::abs(velocity) <= slowing ? std::abs(velocity) / friction : dt;
        const float moved = (velocity + next) / 2 * seconds;
        velocity = next;
        if (frameAction) frameAction(moved);
    }
}

Routine SimpleCoroutine::DelayEnumerator(float seconds, Action onFinished) {
    co_await platform::Seconds{seconds};
    Call(onFinished);
}

Routine SimpleCoroutine::WaitUntilEnumerator(Condition condition, Action action) {
    // `condition` must be set, since calling an empty one throws. The reference stays valid
    // because the parameter lives in this routine's frame.
    co_await platform::Until{[&condition] { return condition(); }};
    Call(action);
}

Routine SimpleCoroutine::CoroutineEnumerator(Routine routine, Action completed) {
    co_await routine;
    Call(completed);
}

Routine SimpleCoroutine::MergeSequence(std::vector<Routine> sequence, Action completed, float delayBetween) {
    // The vector belongs to this routine's frame, so the reference survives the waits. An empty
    // sequence goes straight to `completed`; three routines with a delay of 0.5 add 1.5 seconds
    // before it.
    for (Routine& routine : sequence) {
        co_await routine;
        if (delayBetween > 0) co_await platform::Seconds{delayBetween};
    }
    Call(completed);
}

Routine SimpleCoroutine::LerpNormalizedEnumerator(std::function<void(float)> frameAction, Action onFinished,
                                                  float lerpSpeed, float start, float target) {
    float current = start;
    while (true) {
        // The clamp keeps a long frame from overshooting the target. With target 1.2 and a factor
        // of 0.5 per frame, 0 goes to 0.6, 0.9 and 1.05; the last is reported as 1.
        current += (target - current) * std::clamp(lerpSpeed * Time::DeltaTime(), 0.f, 1.f);
        if (current >= 1.f) break;
        if (frameAction) frameAction(current);
        co_await NextFrame{};
    }
    if (frameAction) frameAction(1.f);
    Call(onFinished);
}
