#pragma once

#include "gun/GunWithMagazine.h"

namespace platform {
class ComponentRegistry;
}

// A magazine gun whose shoot type and safety switch come from its content.
class SimpleGunWithMagazine : public GunWithMagazine {
public:
    ::GunShootType gunShootType = ::GunShootType::None;
    platform::Ref<::SafetySwitch> safetySwitch; // may be absent

    ::GunShootType GunShootType() const override { return gunShootType; }
    ::SafetySwitch* SafetySwitch() const override;

    static void Register(platform::ComponentRegistry& registry);
};
