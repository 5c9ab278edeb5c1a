#pragma once

#include "gun/Gun.h"

namespace platform {
class ComponentRegistry;
}

class IIntractable;
class RevolverBarrel;
class RevolverBulletProviderHolder;
class RevolverHammerHolder;
class SimpleTapIntractableGunPart;

// The double-action revolver: no bolt and no magazine, a cylinder on a crane and an outside hammer. The
// trigger pull draws the hammer back and turns the cylinder one chamber (double action), or the thumb cocks
// the hammer first and a short pull lets it fall (single action). A shot fires the chamber the cylinder has
// turned into line; the cylinder swings out on its crane for the ejector rod and a reload.
class Revolver : public Gun {
public:
    ::GunShootType GunShootType() const override { return ::GunShootType::Single; }
    ::SafetySwitch* SafetySwitch() const override { return nullptr; }
    // The base list followed by the crane, the cylinder and the hammer.
    std::vector<GunPart*> GunParts() const override;

    RevolverHammerHolder* HammerHolder() const { return _hammerHolder.Get(); }
    ::RevolverBulletProviderHolder* RevolverBulletProviderHolder() const;
    RevolverBarrel* Barrel() const;

    // Fills the empty chambers while the cylinder is swung out.
    void Reload();

    static void Register(platform::ComponentRegistry& registry);

protected:
    platform::Routine OnInitEnumerator() override;
    void OnTrigerActivated() override;

private:
    void OnTriggerMoved(float last, float current);
    void OnPartTouched(IIntractable* part);
    void OnPartLetGo(IIntractable* part);
    void OnHammerMoved(float last, float current);

    platform::Ref<RevolverHammerHolder> _hammerHolder;
    // The loose rounds by the gun: a tap loads the open cylinder.
    platform::Ref<SimpleTapIntractableGunPart> _cartridgeBox;
};
