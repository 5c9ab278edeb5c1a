#include "gun/GunComponents.h"

#include "gun/Ak47.h"
#include "gun/AmmunitionComponents.h"
#include "gun/FlashLight.h"
#include "gun/Handle.h"
#include "gun/M249Gun.h"
#include "gun/SafetySwitch.h"
#include "gun/ShootDetailsProvider.h"
#include "gun/Silencer.h"
#include "gun/SimpleGunWithMagazine.h"
#include "gun/SimpleTapIntractableGunPart.h"
#include "gun/Trigger.h"
#include "gun/TriggerWithSafty.h"
#include "platform/ComponentRegistry.h"

void RegisterGunComponents(platform::ComponentRegistry& registry) {
    SimpleGunWithMagazine::Register(registry);
    Ak47::Register(registry);
    M249Gun::Register(registry);
    Trigger::Register(registry);
    TriggerWithSafty::Register(registry);
    SafetySwitch::Register(registry);
    Handle::Register(registry);
    SimpleTapIntractableGunPart::Register(registry);
    FlashLight::Register(registry);
    ShootDetailsProvider::Register(registry);
    Silencer::Register(registry);
    RegisterAmmunitionComponents(registry);
}
