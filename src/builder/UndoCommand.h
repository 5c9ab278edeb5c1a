#pragma once

#include "platform/Event.h"

#include <functional>
#include <memory>

// One step of the build scene's undo stack. Its action either runs to its end at once, or is handed a
// completion callback to call when it is done (a step that animates). OnFinished follows either way.
class UndoCommand : public std::enable_shared_from_this<UndoCommand> {
public:
    using Action = std::function<void()>;
    using ActionWithCallback = std::function<void(std::function<void()> finished)>;

    platform::Event<> OnFinished;

    explicit UndoCommand(Action undoAction);
    explicit UndoCommand(ActionWithCallback undoActionWithCallback);

    // A command held by a shared pointer stays alive until its action calls back.
    void Execute();

private:
    Action _undoAction;
    ActionWithCallback _undoActionWithCallback;
};
