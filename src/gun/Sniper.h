#pragma once

#include "gun/GunWithMagazine.h"

namespace platform {
class ComponentRegistry;
}

// The bolt-action rifle: one shot per pull, and every round is worked into the chamber by hand (lift the
// bolt handle, draw the bolt back, push it home, turn the handle down).
class Sniper : public GunWithMagazine {
public:
    ::GunShootType GunShootType() const override { return ::GunShootType::Single; }
    ::SafetySwitch* SafetySwitch() const override;

    static void Register(platform::ComponentRegistry& registry);

private:
    platform::Ref<::SafetySwitch> _safetySwitch;
};
