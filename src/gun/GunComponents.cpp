/*
 * Makes the concrete gun and gun part components known to a component registry by calling the
 * registration function of each.
 */
#include "gun/GunComponents.h"

#include "gun/Ak47.h"
#include "gun/AmericanRiffle.h"
#include "gun/AmericanRiffleBulletGate.h"
#include "gun/AmmunitionComponents.h"
#include "gun/FlashLight.h"
#include "gun/Handle.h"
#include "gun/Pistol.h"
#include "gun/Revolver.h"
#include "gun/RevolverBarrel.h"
#include "gun/RevolverBulletProviderHolder.h"
#include "gun/RevolverHammerHolder.h"
#include "gun/RPGGun.h"
#include "gun/RPGHammer.h"
#include "gun/M249Gun.h"
#include "gun/SafetySwitch.h"
#include "gun/ShootDetailsProvider.h"
#include "gun/ShotGun.h"
#include "gun/Silencer.h"
#include "gun/SimpleGunWithMagazine.h"
#include "gun/SimpleTapIntractableGunPart.h"
#include "gun/Sniper.h"
#include "gun/Trigger.h"
#include "gun/TriggerWithSafty.h"
#include "platform/ComponentRegistry.h"

// Handle::Register shows what such a call does: it gives the registry a type name and a function
// that loads the component's fields from content. A new concrete gun or part needs its own call
// here to be registered along with the rest. Gun and GunWithMagazine are abstract, since they
// leave GunShootType and SafetySwitch undefined, so only their concrete subclasses can be
// registered.
void RegisterGunComponents(platform::ComponentRegistry& registry) {
    SimpleGunWithMagazine::Register(registry);
    Ak47::Register(registry);
    AmericanRiffle::Register(registry);
    AmericanRiffleBulletGate::Register(registry);
    Sniper::Register(registry);
    Pistol::Register(registry);
    ShotGun::Register(registry);
    RPGGun::Register(registry);
    RPGHammer::Register(registry);
    M249Gun::Register(registry);
    Trigger::Register(registry);
    TriggerWithSafty::Register(registry);
    SafetySwitch::Register(registry);
    Handle::Register(registry);
    SimpleTapIntractableGunPart::Register(registry);
    FlashLight::Register(registry);
    ShootDetailsProvider::Register(registry);
    Silencer::Register(registry);
    // Ammunition components have a registration function of their own, called here so that one
    // call covers both groups.
    RegisterAmmunitionComponents(registry);
    Revolver::Register(registry);
    RevolverBarrel::Register(registry);
    RevolverBulletProviderHolder::Register(registry);
    RevolverHammerHolder::Register(registry);
}
