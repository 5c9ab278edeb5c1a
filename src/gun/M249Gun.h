#pragma once

#include "gun/Gun.h"

namespace platform {
class ComponentRegistry;
}

class M249BulletProviderHolder;

// The belt-fed light machine gun. It fires in bursts for as long as the trigger is held; its safety only
// blocks it. Lifting the feed cover starts a reload (the trigger is ignored) and the cover coming to rest
// shut ends it, when the bolt takes the belt again.
class M249Gun : public Gun {
public:
    ::GunShootType GunShootType() const override { return ::GunShootType::Continues; }
    ::SafetySwitch* SafetySwitch() const override;
    // The gun's holder as the belt feed.
    ::M249BulletProviderHolder* M249BulletProviderHolder() const;

    static void Register(platform::ComponentRegistry& registry);

protected:
    platform::Routine OnInitEnumerator() override;

private:
    platform::Ref<::SafetySwitch> _safetySwitch;
};
