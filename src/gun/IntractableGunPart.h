#pragma once

#include "gun/GunPart.h"
#include "gun/IIntractableGunPart.h"

// The contract every interactive gun part fulfils; SimpleIntractableGunPart gives the common behaviour.
// The two setters are the part's own: it says when it is worked and when it moves.
class IntractableGunPart : public GunPart, public IIntractableGunPart {
public:
    platform::Event<IIntractable*>& InteractionStart() override = 0;
    platform::Event<IIntractable*>& InteractionEnd() override = 0;
    IInteractionProvider* InteractionProvider() const override = 0;
    void SetInteractionProvider(IInteractionProvider* provider) override = 0;
    bool IsInInteraction() const override = 0;
    virtual void SetIsInInteraction(bool inInteraction) = 0;
    bool EnableInteraction() const override = 0;
    void SetEnableInteraction(bool enable) override = 0;
    platform::Event<IIntractableGunPart*, bool>& TransitionStateChanged() override = 0;
    bool IsInTransition() const override = 0;
    virtual void SetIsInTransition(bool inTransition) = 0;
};
