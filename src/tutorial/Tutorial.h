#pragma once

#include "platform/Event.h"
#include "platform/Routine.h"

#include <functional>
#include <memory>
#include <vector>

// One step of a lesson: it starts with Execute and ends when it calls Complete. Steps are shared
// objects so that a routine that waits on one keeps it alive.
class Tutorial : public std::enable_shared_from_this<Tutorial> {
public:
    virtual ~Tutorial() = default;

    platform::Event<Tutorial&> Completed;

    virtual void Execute() = 0;
    void Complete() { Completed.Raise(*this); }

    // Runs the step and waits until it has completed (at once when Execute completes it at once). Run it
    // on a component (StartRoutine) or await it from another routine.
    platform::Routine AsExecuteEnumerator();
};

// A step whose work is a callback that is handed the way to finish it.
class SimpleTutorial : public Tutorial {
public:
    using Finish = std::function<void()>;
    using Action = std::function<void(Finish)>;

    SimpleTutorial() = default;
    explicit SimpleTutorial(Action action) : _action(std::move(action)) {}

    // Fails with an invalid-operation error when there is nothing to run.
    void Execute() override;

    // A step that runs `tutorials` one after another, waiting `timeDifference` seconds after each, on a
    // routine object of its own that goes once the last is done.
    static std::shared_ptr<SimpleTutorial> Create(std::vector<std::shared_ptr<Tutorial>> tutorials,
                                                  float timeDifference);

private:
    Action _action;
};
