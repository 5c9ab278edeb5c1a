#pragma once

#include "gun/Gun.h"

namespace platform {
class ComponentRegistry;
}

class SimpleTapIntractableGunPart;

// A pump shotgun fed from a fixed tube. It has no safety and fires while the trigger is held, but the
// pump must be worked between shots. Shells go into the tube one by one: each tap on the loading port
// is one Reload(), whose clip shows the shell being pushed in.
class ShotGun : public Gun {
public:
    std::shared_ptr<const platform::AnimationClip> reloadClip; // may be absent

    ::GunShootType GunShootType() const override { return ::GunShootType::Continues; }
    ::SafetySwitch* SafetySwitch() const override { return nullptr; }
    // The base list with the loading port after it.
    std::vector<GunPart*> GunParts() const override;

    // Refills the tube by one reload's worth and plays the reload clip; nothing when the tube is full.
    void Reload();
    // For the reload clip's events: the shell clicking home in the tube.
    void PlayAmmoInSound();

    static void Register(platform::ComponentRegistry& registry);

protected:
    platform::Routine OnInitEnumerator() override;

private:
    // A tap on the loading port: one shell, unless one is still going in.
    void OnLoadingPortTapped();

    platform::Ref<platform::AudioSource> _ammoInSound;
    platform::Ref<SimpleTapIntractableGunPart> _loadingPort;
};
