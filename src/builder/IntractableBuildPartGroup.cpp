/*
 * Presents several gun parts as one by asking, at each call, which member's object is active. That
 * choice is not stored, so swapping the active object needs no notice to the group. Start
 * subscribes to the members' events, checks that each comes from the active member and raises the
 * group's own event with the group as sender, so listeners deal with the group alone.
 */
#include "builder/IntractableBuildPartGroup.h"

#include "platform/ComponentRegistry.h"
#include "platform/Error.h"
#include "platform/FieldReader.h"

// If several members are active, the order of gunParts decides. Entries that no longer give a part
// are passed over.
IntractableGunPart* IntractableBuildPartGroup::ActivePart() const {
    for (const auto& part : gunParts)
        if (IntractableGunPart* member = part.Get(); member && member->Object().ActiveSelf()) return member;
    return nullptr;
}

// Looks at the first entry only: null if the list is empty or that entry is gone, even when later
// members have a provider.
IInteractionProvider* IntractableBuildPartGroup::InteractionProvider() const {
    if (gunParts.empty() || !gunParts.front()) return nullptr;
    return gunParts.front()->InteractionProvider();
}

// Inactive members get the provider too, so one whose object is switched on later already has it.
void IntractableBuildPartGroup::SetInteractionProvider(IInteractionProvider* provider) {
    for (const auto& part : gunParts)
        if (IntractableGunPart* member = part.Get()) member->SetInteractionProvider(provider);
}

bool IntractableBuildPartGroup::IsInInteraction() const {
    const IntractableGunPart* active = ActivePart();
    return active && active->IsInTransition();
}

void IntractableBuildPartGroup::SetIsInInteraction(bool) {
    throw platform::Error(
        "The method or operation is not implemented: a part group's interaction is its member's");
}

bool IntractableBuildPartGroup::IsInTransition() const {
    const IntractableGunPart* active = ActivePart();
    return active && active->IsInTransition();
}

void IntractableBuildPartGroup::SetIsInTransition(bool) {
    throw platform::Error(
        "The method or operation is not implemented: a part group's transition is its member's");
}

// The flag is kept even when no member is active, so EnableInteraction gives back the last value
// set.
void IntractableBuildPartGroup::SetEnableInteraction(bool enable) {
    _enableInteraction = enable;
    if (IntractableGunPart* active = ActivePart()) active->SetEnableInteraction(enable);
}

// Compares as IIntractable, the type the interaction events carry. It throws when no member is
// active as well, so a member must still have its object active when it raises an end event, not
// be switched off just before.
void IntractableBuildPartGroup::CheckActive(const IIntractable* member, const char* what) const {
    const IntractableGunPart* active = ActivePart();
    if (!active || static_cast<const IIntractable*>(active) != member)
        throw platform::Error(std::string("Operation is not valid: ") + what +
                              " from a part that is not the group's active one");
}

void IntractableBuildPartGroup::Start() {
    // Emptied first so that a repeated run does not pile up subscriptions. Each member adds three,
    // so two levers give six. The handlers capture this group, which is why the group itself holds
    // them.
    _memberEvents.clear();
    for (const auto& part : gunParts) {
        IntractableGunPart* member = part.Get();
        if (!member) continue;
        _memberEvents.emplace_back(member->InteractionStart(), [this](IIntractable* from) {
            // The check precedes the raise, so an event from the wrong member throws before any
            // listener of the group hears it.
            CheckActive(from, "an interaction start");
            _interactionStart.Raise(this);
        });
        _memberEvents.emplace_back(member->InteractionEnd(), [this](IIntractable* from) {
            CheckActive(from, "an interaction end");
            _interactionEnd.Raise(this);
        });
        _memberEvents.emplace_back(member->TransitionStateChanged(),
                                   [this](IIntractableGunPart* from, bool moving) {
                                       CheckActive(from, "a transition change");
                                       _transitionStateChanged.Raise(this, moving);
                                   });
    }
}

void IntractableBuildPartGroup::Register(platform::ComponentRegistry& registry) {
    registry.Register<IntractableBuildPartGroup>(
        "IntractableBuildPartGroup", [](IntractableBuildPartGroup& group, platform::FieldReader& fields) {
            fields.Read("gunParts", group.gunParts);
            fields.RequireEveryEntry("gunParts");
        });
}
