#pragma once

#include "gun/GunWithMagazine.h"

namespace platform {
class ComponentRegistry;
}

// The AK-type rifle: its fire selector decides between single shots and bursts.
class Ak47 : public GunWithMagazine {
public:
    ::GunShootType GunShootType() const override { return ::GunShootType::None; }
    ::SafetySwitch* SafetySwitch() const override;

    static void Register(platform::ComponentRegistry& registry);

private:
    platform::Ref<::SafetySwitch> _safetySwitch;
};
