#pragma once

#include "platform/Event.h"

class IInteractionProvider;

// Something a finger (or a scripted finger) can work: a part's detector, or the part itself.
class IIntractable {
public:
    virtual ~IIntractable() = default;

    // Raised with the worked thing when a drag on it begins and when it ends.
    virtual platform::Event<IIntractable*>& InteractionStart() = 0;
    virtual platform::Event<IIntractable*>& InteractionEnd() = 0;

    virtual IInteractionProvider* InteractionProvider() const = 0;
    virtual void SetInteractionProvider(IInteractionProvider* provider) = 0;

    virtual bool IsInInteraction() const = 0;

    // Whether new drags are taken at all.
    virtual bool EnableInteraction() const = 0;
    virtual void SetEnableInteraction(bool enable) = 0;
};
