#pragma once

#include "gun/GunWithMagazine.h"

namespace platform {
class ComponentRegistry;
}

class AmericanRiffleBulletGate;

// The AR-type rifle: a fire selector like the AK's, a separate charging handle, and the dust cover over
// the ejection port that springs open as soon as the bolt moves.
class AmericanRiffle : public GunWithMagazine {
public:
    ::GunShootType GunShootType() const override { return ::GunShootType::None; }
    ::SafetySwitch* SafetySwitch() const override;
    // The base list with the dust cover at its end.
    std::vector<GunPart*> GunParts() const override;
    AmericanRiffleBulletGate* BulletGate() const { return _bulletGate.Get(); }

    static void Register(platform::ComponentRegistry& registry);

protected:
    platform::Routine OnInitEnumerator() override;

private:
    platform::Ref<::SafetySwitch> _safetySwitch;
    platform::Ref<AmericanRiffleBulletGate> _bulletGate;
};
