/*
 * Judges what the launcher can do from its hammer, stick and warhead, and leaves the reload
 * sequence to the launcher itself, with no scripted finger.
 */
#include "simulation/RPGGunAutoSimulator.h"

#include "gun/RPGGun.h"
#include "gun/RPGHammer.h"
#include "platform/ComponentRegistry.h"

RPGGun* RPGGunAutoSimulator::Launcher() const { return dynamic_cast<RPGGun*>(Gun()); }

bool RPGGunAutoSimulator::CanFire() const {
    if (!GunAutoSimulator::CanFire()) return false;
    const RPGGun* gun = Launcher();
    const RPGHammer* hammer = gun ? gun->Hammer() : nullptr;
    return hammer != nullptr && hammer->CurrentMode() == RPGHammer::Mode::Pressed;
}

bool RPGGunAutoSimulator::CanReload() const {
    const RPGGun* gun = Launcher();
    // A fresh stick and warhead must have come up into their holders (the launcher is off meanwhile).
    return GunAutoSimulator::CanReload() && gun && !gun->Reloading() && ProviderBullets() <= 0 &&
           gun->Interaction() && gun->CurrentStick() && !gun->CurrentBullet();
}

std::vector<GunAction> RPGGunAutoSimulator::OtherActions() {
    // The action may be clicked long after this call, so it holds a Ref and tests it, and looks
    // the hammer up afresh, on each click.
    const platform::Ref<RPGGun> gun(Launcher());
    return {GunAction{[gun] {
                          if (gun && gun->Hammer()) gun->Hammer()->ToggleMode();
                      },
                      "Hammer"}};
}

void RPGGunAutoSimulator::Reload() {
    if (!CanReload()) return;
    // CanReload has already ruled out a missing launcher, so the result of the cast can be used
    // untested.
    Launcher()->Reload();
}

void RPGGunAutoSimulator::Register(platform::ComponentRegistry& registry) {
    registry.Register<RPGGunAutoSimulator>("RPGGunAutoSimulator");
}
