#pragma once

#include "builder/BuildInterfaces.h"
#include "core/IActivable.h"
#include "platform/ObjectTemplate.h"

#include <vector>

namespace platform {
class Transform;
}

class ItemablePartBuilder;

// How the build panel shows one slot of the gun: the builder, the button it is offered through and the
// place on the gun the button follows on screen.
class IPartBuilderUIDetails {
public:
    virtual ~IPartBuilderUIDetails() = default;
    virtual ItemablePartBuilder* PartBuilder() const = 0;
    // The button template (a BuildPartButton); empty when the game has none configured.
    virtual const platform::ObjectTemplate& ButtonPrefab() const = 0;
    // Null when the slot has no anchor on the gun.
    virtual platform::Transform* TargetTransform() const = 0;
};

class ButtonAndPartBuild;

// The gun's builder: every slot of the gun, saved and reverted as a whole. Active exactly while the
// build scene is in build mode.
class IBuilder : public IActivable, public ISaveAndRevertable {
public:
    // Every part builder of the gun, including those that hang under other builders' items.
    virtual std::vector<IPartBuild*> PartBuilders() const = 0;
    // The builders whose buttons the build panel offers when it opens.
    virtual std::vector<IPartBuild*> InitialBuilders() const = 0;
    // The slot's button and anchor; empty details (with the default button) when the gun has none for it.
    virtual ButtonAndPartBuild GetUIDetailsForPartBuilder(ItemablePartBuilder* partBuilder) const = 0;
};
