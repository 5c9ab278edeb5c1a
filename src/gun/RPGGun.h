#pragma once

#include "gun/Gun.h"
#include "platform/ObjectTemplate.h"

#include <functional>
#include <memory>

namespace platform {
class ComponentRegistry;
}

class Bullet2D;
class RPGHammer;
class SimpleTapIntractableGunPart;

// How far the launcher's reload has got: the booster stick in the tube, the warhead brought up, the two
// joined, and the round pushed home.
enum class ReloadStage { None = 0, Stick = 1, Rocket = 2, Connect = 3, StickAndRocket = 4 };

// The shoulder-fired rocket launcher. It has no bolt: a round is built at the muzzle by tapping the stick
// and the warhead through four stages, the hammer is cocked by a tap, and the trigger launches the round,
// which flies off as a free body with its smoke trail while a fresh stick and warhead are brought up.
class RPGGun : public Gun {
public:
    ::GunShootType GunShootType() const override { return ::GunShootType::Single; }
    ::SafetySwitch* SafetySwitch() const override { return nullptr; }
    // The base list, then the hammer, the stick holder and the rocket holder.
    std::vector<GunPart*> GunParts() const override;

    RPGHammer* Hammer() const { return _hammer.Get(); }
    ::ReloadStage CurrentReloadStage() const { return _currentReloadStage; }
    platform::SceneObject* CurrentStick() const { return _currentStick.Get(); }
    platform::SceneObject* CurrentRocket() const { return _currentRocket.Get(); }
    Bullet2D* CurrentBullet() const { return _currentBullet.Get(); }

    // The scripted full reload, run as a routine of the gun.
    void Reload();
    platform::Routine ReloadAnim();
    // Brings a fresh stick and warhead into their holders, with interaction off meanwhile.
    platform::Routine LoadStickAndRocket();

    // Fires only with the hammer cocked, and lets the hammer fall whatever came of it.
    void ShootTheBullet(ShotFinished onFinished) override;

    static const char* StageName(::ReloadStage stage);
    static void Register(platform::ComponentRegistry& registry);
    void WriteState(nlohmann::json& state) const override;

protected:
    platform::Routine OnInitEnumerator() override;
    void OnFired() override;

private:
    void OnStickHolderTapped();
    void OnRocketHolderTapped();
    // Each stage: interaction off, the stage set, its sound and its clip; on the clip's end interaction
    // comes back (the final stage completes the reload instead). False when the stick cannot go in.
    bool StickStage();
    void RocketStage();
    void ConnectStage();
    void FinalStage();
    void PlayStage(::ReloadStage stage, platform::AudioSource* sound,
                   const std::shared_ptr<const platform::AnimationClip>& clip, bool startsReload);
    void OnReloadCompleted(bool restoreInteraction);
    platform::SceneObject& Show(const platform::ObjectTemplate& piece, SimpleTapIntractableGunPart& holder);
    platform::Routine EaseHome(platform::SceneObject* target);
    void SetStage(::ReloadStage stage);
    void Launch(Bullet2D& rocket);

    platform::Ref<SimpleTapIntractableGunPart> _stickHolder;
    platform::Ref<SimpleTapIntractableGunPart> _rocketHolder;
    platform::Ref<RPGHammer> _hammer;
    platform::ObjectTemplate _bulletPrefabRocketLauncher;
    platform::ObjectTemplate _stickPrefab;
    platform::ObjectTemplate _rocketPrefab;
    std::shared_ptr<const platform::AnimationClip> _stickLoadClip;
    std::shared_ptr<const platform::AnimationClip> _rocketLoadClip;
    std::shared_ptr<const platform::AnimationClip> _connectClip;
    std::shared_ptr<const platform::AnimationClip> _stickAndRocketClip;
    std::shared_ptr<const platform::AnimationClip> _reloadResetClip;
    platform::Ref<platform::AudioSource> _connectRocket;
    platform::Ref<platform::AudioSource> _RocketIn;
    platform::Ref<platform::AudioSource> _deployAmmo;
    platform::Ref<platform::ParticleEffect> _backFire;
    platform::Ref<platform::ParticleEffect> _smokeBarrel;

    ::ReloadStage _currentReloadStage = ::ReloadStage::None;
    platform::Ref<platform::SceneObject> _currentStick;
    platform::Ref<platform::SceneObject> _currentRocket;
    platform::Ref<Bullet2D> _currentBullet;
    int _stagesEnded = 0; // the scripted reload waits on it
};
