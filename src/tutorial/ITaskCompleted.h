#pragma once

#include "platform/Event.h"

// Something a lesson can wait on: it raises Complete, with itself, when the player has done its task (the
// simulate-mode panel when the Fire button is let go).
class ITaskCompleted {
public:
    virtual ~ITaskCompleted() = default;

    platform::Event<ITaskCompleted*> Complete;
};
