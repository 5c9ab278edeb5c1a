/*
 * Runs an undo step in one of two forms, fixed by the constructor used, and raises OnFinished when
 * the step ends.
 */
#include "builder/UndoCommand.h"

#include "platform/Error.h"

UndoCommand::UndoCommand(Action undoAction) : _undoAction(std::move(undoAction)) {
    if (!_undoAction) throw platform::Error("An undo command needs an action");
}

UndoCommand::UndoCommand(ActionWithCallback undoActionWithCallback)
    : _undoActionWithCallback(std::move(undoActionWithCallback)) {
    if (!_undoActionWithCallback) throw platform::Error("An undo command needs an action");
}

void UndoCommand::Execute() {
    if (_undoAction) {
        _undoAction();
        OnFinished.Raise();
        return;
    }
    // The callback holds `keep`, so `this` outlives a late finish; without a shared_ptr owner it
    // is null and keeps nothing alive.
    std::shared_ptr<UndoCommand> keep = weak_from_this().lock();
    _undoActionWithCallback([this, keep] { OnFinished.Raise(); });
}
