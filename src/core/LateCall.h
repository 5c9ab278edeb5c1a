#pragma once

#include "platform/Component.h"
#include "platform/Routine.h"

#include <functional>

// Runs an action once a condition holds, then removes itself.
class LateCall : public platform::Component {
public:
    using Condition = std::function<bool()>;

    // Adds the helper to `go`, or to a new object named "LateCall" that it then owns.
    static LateCall& Create(platform::SceneObject* go);

    bool OwnsObject() const { return _ownsObject; }

    // Checks `condition` at once and then once per frame; the first time it holds, calls `onFinished`
    // and removes the helper (its own object when it owns one). Without a condition nothing happens.
    platform::RoutineHandle Call(Condition condition, std::function<void()> onFinished);

private:
    platform::Routine CallWhen(Condition condition, std::function<void()> onFinished);

    bool _ownsObject = false;
};
