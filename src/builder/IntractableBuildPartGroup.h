#pragma once

#include "gun/IntractableGunPart.h"
#include "platform/Event.h"
#include "platform/Object.h"

#include <vector>

namespace platform {
class ComponentRegistry;
}

// Stands for a group of interchangeable interactive parts (the bolt handles of two stocks, say): the gun
// sees one part, the member whose object is active, and hears only that member's events. Content:
//   {"type": "IntractableBuildPartGroup", "gunParts": ["@Body/Stock/Wood/Lever",
//   "@Body/Stock/Folding/Lever"]}
class IntractableBuildPartGroup : public IntractableGunPart {
public:
    std::vector<platform::Ref<IntractableGunPart>> gunParts;

    platform::Event<IIntractable*>& InteractionStart() override { return _interactionStart; }
    platform::Event<IIntractable*>& InteractionEnd() override { return _interactionEnd; }
    // The first member's; written to every member.
    IInteractionProvider* InteractionProvider() const override;
    void SetInteractionProvider(IInteractionProvider* provider) override;
    // Both read the active member's transition (false without one); they are not written from outside.
    bool IsInInteraction() const override;
    [[noreturn]] void SetIsInInteraction(bool inInteraction) override;
    bool EnableInteraction() const override { return _enableInteraction; }
    // Kept, and passed to the active member.
    void SetEnableInteraction(bool enable) override;
    platform::Event<IIntractableGunPart*, bool>& TransitionStateChanged() override {
        return _transitionStateChanged;
    }
    bool IsInTransition() const override;
    [[noreturn]] void SetIsInTransition(bool inTransition) override;

    // The first member whose object is active, or null.
    IntractableGunPart* ActivePart() const;

    static void Register(platform::ComponentRegistry& registry);

protected:
    void Start() override;

private:
    void CheckActive(const IIntractable* member, const char* what) const;

    bool _enableInteraction = true;
    platform::Event<IIntractable*> _interactionStart;
    platform::Event<IIntractable*> _interactionEnd;
    platform::Event<IIntractableGunPart*, bool> _transitionStateChanged;
    std::vector<platform::Subscription> _memberEvents;
};
