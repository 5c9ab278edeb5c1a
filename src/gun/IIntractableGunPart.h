#pragma once

#include "interaction/IIntractable.h"
#include "platform/Event.h"

// An interactive part of a gun: besides being worked by a finger it reports whether it is moving, so the
// gun can wait for it (a bolt coming home, a magazine being dragged out).
class IIntractableGunPart : public IIntractable {
public:
    // Raised with the part and true when it starts moving, false when it comes to rest.
    virtual platform::Event<IIntractableGunPart*, bool>& TransitionStateChanged() = 0;
    virtual bool IsInTransition() const = 0;
};
