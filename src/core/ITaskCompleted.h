#pragma once

#include "platform/Event.h"

// Something that tells when the player has done what it offers (a lesson waits on it): `Complete` carries
// the object that completed its task.
class ITaskCompleted {
public:
    virtual ~ITaskCompleted() = default;

    platform::Event<ITaskCompleted*> Complete;
};
