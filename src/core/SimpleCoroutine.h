#pragma once

#include "platform/Component.h"
#include "platform/Routine.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <functional>
#include <vector>

// Waits and timed movements driven frame by frame. Each instance operation starts one routine on the
// component and, when it ends, calls FinishAndDestroy(onFinished): the callback runs once and an
// auto-destructing helper removes itself. The class-wide builders (…Enumerator, MergeSequence) only build
// a routine for the caller to run on a component of its own.
class SimpleCoroutine : public platform::Component {
public:
    using Action = std::function<void()>;
    using Condition = std::function<bool()>;

    // Adds the helper to `go`, or to a new object named "SimpleCoroutine" that it then owns.
    static SimpleCoroutine& Create(platform::SceneObject* go, bool autoDestruct);

    bool AutoDestruct() const { return _autoDestruct; }
    void SetAutoDestruct(bool autoDestruct) { _autoDestruct = autoDestruct; }
    // True when the helper made its own object (and removes it with itself).
    bool OwnsObject() const { return _ownsObject; }

    // Calls `onFinished` if given; then, when auto-destructing, removes the helper's own object, or only
    // the helper when the object is someone else's.
    void FinishAndDestroy(const Action& onFinished);
    // Stops every routine of the helper, then FinishAndDestroy without a callback: pending callbacks
    // never run.
    void StopCoroutineManually();

    platform::RoutineHandle Delay(float seconds, Action onFinished);
    // The condition is checked at once and then once per frame; the first time it holds the action runs.
    platform::RoutineHandle WaitUntil(Condition condition, Action action);
    // Each frame: ends when `terminate` holds, else runs `frameAction`. `terminate` is required.
    platform::RoutineHandle CallCoroutineForEveryFrame(Condition terminate, Action frameAction, Action onFinished);
    platform::RoutineHandle Coroutine(platform::Routine routine, Action completed);

    // Moves a number from start to end at `speed` units per second of game time (or at the speed the
    // function gives for the current value), reporting each frame's value; the last report is `end`.
    platform::RoutineHandle MoveTowards(float start, float end, std::function<void(float)> frameAction,
                                        Action onFinished, float speed);
    platform::RoutineHandle MoveTowards(float start, float end, std::function<void(float)> frameAction,
                                        Action onFinished, std::function<float(float)> speed);
    // Blends the rotations linearly (normalised) as t runs from 0 to 1 at `normalizedSpeed` per second.
    platform::RoutineHandle MoveTowards(glm::quat start, glm::quat end, std::function<void(glm::quat)> frameAction,
                                        Action onFinished, float normalizedSpeed);
    // Moves along the straight line at `speed` units per second.
    platform::RoutineHandle MoveTowards(glm::vec3 start, glm::vec3 end, std::function<void(glm::vec3)> frameAction,
                                        Action onFinished, float speed);
    // As the number movement, in degrees, turning along the shorter arc.
    platform::RoutineHandle MoveTowardsAngle(float start, float end, std::function<void(float)> frameAction,
                                             Action onFinished, float speed);
    // Exponential approach from start towards target; ends (reporting 1) the first time the value reaches
    // 1, so callers pass a target above 1.
    platform::RoutineHandle LerpNormalized(std::function<void(float)> frameAction, Action onFinished, float lerpSpeed,
                                           float start, float target);

    static platform::Routine DelayEnumerator(float seconds, Action onFinished);
    static platform::Routine WaitUntilEnumerator(Condition condition, Action action);
    static platform::Routine CoroutineEnumerator(platform::Routine routine, Action completed);
    // Runs the routines one after another; after each (the last included) waits `delayBetween` seconds
    // when it is above 0; then calls `completed`.
    static platform::Routine MergeSequence(std::vector<platform::Routine> sequence, Action completed,
                                           float delayBetween = 0);
    // Free motion with friction, as a flicked wheel turns on: starts at `velocity` units per second and slows
    // by `friction` units per second each second until it stops; each frame reports how far it moved then.
    static platform::Routine CoastEnumerator(float velocity, float friction, std::function<void(float)> frameAction);
    static platform::Routine LerpNormalizedEnumerator(std::function<void(float)> frameAction, Action onFinished,
                                                      float lerpSpeed, float start, float target);

private:
    platform::RoutineHandle Run(platform::Routine routine, Action onFinished);
    platform::Routine RunThenFinish(platform::Routine routine, Action onFinished);

    bool _ownsObject = false;
    bool _autoDestruct = false;
};
