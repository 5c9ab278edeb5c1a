/*
 * Loads shells into the tube one tap at a time. The port's tap event is hooked up during
 * initialisation and leads to Reload, which adds to the tube at once and then lets the clip run;
 * the reload stays open until the clip's callback ends it, and taps in that time are dropped.
 */
#include "gun/ShotGun.h"

#include "gun/IBulletProvider.h"
#include "gun/SimpleTapIntractableGunPart.h"
#include "platform/AnimationClip.h"
#include "platform/AnimationEvents.h"
#include "platform/AudioSource.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"

#include <nlohmann/json.hpp>

std::vector<GunPart*> ShotGun::GunParts() const {
    std::vector<GunPart*> parts = Gun::GunParts();
    if (_loadingPort) parts.push_back(_loadingPort.Get());
    return parts;
}

platform::Routine ShotGun::OnInitEnumerator() {
    // The Initialized() test keeps a repeated initialisation from subscribing again, which would
    // handle one tap twice.
    if (_loadingPort && !Initialized())
        _subscriptions.emplace_back(_loadingPort->Tapped,
                                    [this](SimpleTapIntractableGunPart*) { OnLoadingPortTapped(); });
    co_await Gun::OnInitEnumerator();
}

void ShotGun::OnLoadingPortTapped() {
    // The shell before is still being pushed in: one shell at a time.
    if (Reloading()) return;
    Reload();
}

void ShotGun::Reload() {
    IBulletProvider* tube = CurrentBulletProvider();
    // Leaves before OnReloadStart, so a missing or full tube never opens a reload that nothing
    // would close.
    if (!tube || tube->CurrentBullets() >= tube->MaxBullets()) return;
    OnReloadStart();
    tube->Reload(-1);
    Engine().Journal().Record("ShellLoaded", &Object(), {{"shells", tube->CurrentBullets()}});
    // With no clip there is no callback to wait for, so the reload ends within this same call.
    if (!reloadClip)
        OnReloadEnd();
    else
        PlayAnimationClip(reloadClip, true, [this] { OnReloadEnd(); });
}

void ShotGun::PlayAmmoInSound() {
    if (_ammoInSound) _ammoInSound->Play();
}

void ShotGun::Register(platform::ComponentRegistry& registry) {
    registry.Register<ShotGun>("ShotGun", [](ShotGun& gun, platform::FieldReader& fields) {
        gun.LoadFields(fields);
        if (platform::AnimationClip::ReadField(fields, "reloadClip", gun.reloadClip) && gun.reloadClip)
            platform::CheckEventMethods(fields, "reloadClip", *gun.reloadClip);
        fields.Read("_ammoInSound", gun._ammoInSound);
        // Without it the player has no way to put shells in.
        fields.Require("_loadingPort", gun._loadingPort);
    });
    // Registered by name so that the reload clip's events can call it.
    registry.Methods().Add("PlayAmmoInSound", &ShotGun::PlayAmmoInSound);
}
