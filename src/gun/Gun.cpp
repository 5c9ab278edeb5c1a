#include "gun/Gun.h"

#include "builder/GunBuilder.h"
#include "core/GameSettings.h"
#include "gun/BoltCarrier.h"
#include "gun/BulletProviderHolder.h"
#include "gun/IBulletProvider.h"
#include "gun/IntractableGunPart.h"
#include "gun/SafetySwitch.h"
#include "gun/ShootDetailsProvider.h"
#include "gun/Trigger.h"
#include "platform/Animation.h"
#include "platform/AudioSource.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"
#include "platform/ParticleEffect.h"
#include "platform/SceneObject.h"
#include "platform/Vibration.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace {

// The clip time below which the recoil counts as not begun (or ended and rewound).
constexpr float ClipAtRest = 1e-12f;

} // namespace

// Defined here, where the part types are complete; the header only forward-declares them.
Gun::Gun() = default;
Gun::~Gun() = default;

// References that test empty are left out, so users of this list need no null check.
std::vector<GunPart*> Gun::GunParts() const {
    std::vector<GunPart*> parts;
    if (trigger) parts.push_back(trigger.Get());
    if (bulletProviderHolder) parts.push_back(bulletProviderHolder.Get());
    for (const auto& part : otherGunParts)
        if (part) parts.push_back(part.Get());
    if (boltCarrier) parts.push_back(boltCarrier.Get());
    // The leading :: is needed because the member function SafetySwitch hides the class of the
    // same name inside Gun.
    if (::SafetySwitch* safety = SafetySwitch()) parts.push_back(safety);
    return parts;
}

std::vector<IIntractableGunPart*> Gun::IntractableParts() const {
    std::vector<IIntractableGunPart*> parts;
    for (GunPart* part : GunParts()) {
        auto* intractable = dynamic_cast<IIntractableGunPart*>(part);
        // Keeps the first occurrence only. GunWithMagazine lists its holder twice; without this
        // test OnInitEnumerator would subscribe to it twice and handle each of its transitions
        // twice.
        if (intractable && std::find(parts.begin(), parts.end(), intractable) == parts.end())
            parts.push_back(intractable);
    }
    return parts;
}

bool Gun::IsInTransition() const {
    const auto parts = IntractableParts();
    return std::any_of(parts.begin(), parts.end(),
                       [](IIntractableGunPart* part) { return part->IsInTransition(); });
}

platform::Transform* Gun::Pivot() const { return pivot ? &pivot->Transform() : nullptr; }

// An angle of 350 reads as -10, while 180 stays 180. A gun without a pivot reads 0.
float Gun::GunRoatation() const {
    if (!pivot) return 0;
    const float z = pivot->Transform().LocalEulerAngles().z;
    return z > 180.f ? z - 360.f : z;
}

void Gun::SetGunRoatation(float degrees) {
    if (!pivot) return;
    glm::vec3 angles = pivot->Transform().LocalEulerAngles();
    angles.z = degrees;
    pivot->Transform().SetLocalEulerAngles(angles);
}

bool Gun::IsDisabled(const IIntractableGunPart* part) const {
    return std::any_of(disableGunParts.begin(), disableGunParts.end(), [part](const auto& disabled) {
        // The cast turns the component pointer into its interface pointer, so both sides of the
        // comparison have the same type. An empty reference matches nothing.
        return disabled && static_cast<const IIntractableGunPart*>(disabled.Get()) == part;
    });
}

void Gun::SetInteraction(bool interaction) {
    // Kept as well as applied: RemoveDisableParts gives a released part this value, even if it
    // changed while the part was disabled.
    _interaction = interaction;
    for (IIntractableGunPart* part : IntractableParts())
        if (!IsDisabled(part)) part->SetEnableInteraction(interaction);
}

void Gun::SetInteractionProvider(IInteractionProvider* provider) {
    _interactionProvider = provider;
    // Disabled parts get the provider too, so they already have it when they are released.
    for (IIntractableGunPart* part : IntractableParts()) part->SetInteractionProvider(provider);
}

void Gun::SetPreviewMode(bool preview) {
    previewMode = preview;
    for (const auto& go : previewGos)
        if (go) go->SetActive(preview);
}

void Gun::AddDisableParts(const std::vector<IIntractableGunPart*>& parts) {
    for (IIntractableGunPart* part : parts) {
        auto* component = dynamic_cast<IntractableGunPart*>(part);
        // A part already in the list is not added again, so one removal is enough to release it.
        if (!component || IsDisabled(part)) continue;
        part->SetEnableInteraction(false);
        disableGunParts.emplace_back(component);
    }
}

void Gun::RemoveDisableParts(const std::vector<IIntractableGunPart*>& parts) {
    for (IIntractableGunPart* part : parts) {
        auto found =
            std::find_if(disableGunParts.begin(), disableGunParts.end(), [part](const auto& disabled) {
                return disabled && static_cast<IIntractableGunPart*>(disabled.Get()) == part;
            });
        // A part that is not in the list keeps its present state.
        if (found == disableGunParts.end()) continue;
        // The released part follows the gun's setting and is not simply switched on: with
        // Interaction off it stays off.
        part->SetEnableInteraction(_interaction);
        disableGunParts.erase(found);
    }
}

void Gun::OnReloadStart() { _reloading = true; }

void Gun::OnReloadEnd() {
    // The handover comes before the flag is cleared, so the bolt carrier has the current store by
    // the time trigger pulls count again.
    if (boltCarrier) GiveStoreToBoltCarrier();
    _reloading = false;
}

IBulletProvider* Gun::CurrentBulletProvider() const {
    if (!bulletProviderHolder) return nullptr;
    // The holder is asked to look for a store only when it has none. The result can still be null,
    // so callers have to allow for that.
    if (!bulletProviderHolder->BulletProvider()) bulletProviderHolder->UpdateBulletProvider();
    return bulletProviderHolder->BulletProvider();
}

// Needs a bolt carrier and does not test for one: OnReloadEnd checks first, and OnInitEnumerator
// calls it and subscribes it only inside such a check. The store it passes on may be null.
void Gun::GiveStoreToBoltCarrier() { boltCarrier->SetBulletProvider(CurrentBulletProvider()); }

platform::Routine Gun::OnInitEnumerator() {
    co_await InitializableComponent::OnInitEnumerator();
    if (Initialized()) co_return;
    // The builder works on this gun; it initialises after the gun (its later initializables).
    if (!builder) builder = Object().GetComponent<GunBuilder>();
    if (builder) builder->SetGun(this);
    if (boltCarrier) {
        if (bulletProviderHolder)
            _subscriptions.emplace_back(bulletProviderHolder->ProvideChanged,
                                        [this](IBulletProvider*) { GiveStoreToBoltCarrier(); });
        GiveStoreToBoltCarrier();
        boltCarrier->SetSpeedFactor(speedFactor);
    }
    if (trigger)
        _subscriptions.emplace_back(trigger->ActivateStateChanged, [this](bool activated) {
            if (activated) OnTrigerActivated();
        });
    anim = Object().GetComponent<platform::Animation>();
    // The recoil is played by name: a player without it gets it here.
    if (anim && shootDetails.shootClip && !anim->GetClip(shootDetails.shootClip->Name()))
        anim->AddClip(shootDetails.shootClip);
    for (IIntractableGunPart* part : IntractableParts())
        _subscriptions.emplace_back(part->TransitionStateChanged(),
                                    [this](IIntractableGunPart* changed, bool active) {
                                        GunPartOnTransitionStateChanged(changed, active);
                                    });
}

void Gun::OnTrigerActivated() {
    if (_reloading) return;
    if (::SafetySwitch* safety = SafetySwitch()) {
        // When there is a switch its mode decides and GunShootType is not read. Lock takes the
        // other branch on purpose of the flow below: ShootTheBullet refuses it and reports the
        // reason.
        if (safety->CurrentSafetyMode() == SafetySwitch::SafetyMode::Continues)
            StartContinuousFire();
        else
            ShootTheBullet({});
        return;
    }
    // Without a switch, any type other than Single leads to continuous fire.
    if (GunShootType() == GunShootType::Single)
        ShootTheBullet({});
    else
        StartContinuousFire();
}

void Gun::StartContinuousFire() {
    // A refused shot passes false and ends the chain. With no bolt, two cartridges and a held
    // trigger, this gives two shots and then one reported refusal.
    ShootTheBullet([this](bool fired) {
        if (fired && trigger && trigger->IsActivated()) StartContinuousFire();
    });
}

void Gun::ShootTheBullet(ShotFinished onFinished) {
    ::SafetySwitch* safety = SafetySwitch();
    // The lock is tested before anything is taken, so a pull on a locked gun costs no cartridge.
    const bool locked = safety && safety->CurrentSafetyMode() == SafetySwitch::SafetyMode::Lock;
    bool took = false;
    if (!locked) {
        // With a bolt, only the carrier can supply the shot, however full the store is. The store
        // is asked directly only when there is no bolt.
        if (boltCarrier)
            took = boltCarrier->TakeBulletToShoot() != nullptr;
        else if (IBulletProvider* store = CurrentBulletProvider())
            took = store->TakeBullet();
    }

    if (!took) {
        // The callback hears of the refusal before the journal entry is written and before
        // ShootAttemptFailed is raised.
        if (onFinished) onFinished(false);
        std::vector<ShootFailReason> reasons;
        IBulletProvider* store = CurrentBulletProvider();
        // A missing store counts as an empty one. NoBullet and NotLoaded exclude each other, while
        // the lock can join either: a locked gun with an empty store reports NoBullet and
        // LockSafetySwitch.
        if (!store || store->CurrentBullets() == 0)
            reasons.push_back(ShootFailReason::NoBullet);
        else if (boltCarrier && !boltCarrier->Loaded())
            reasons.push_back(ShootFailReason::NotLoaded);
        if (locked) reasons.push_back(ShootFailReason::LockSafetySwitch);
        nlohmann::json names = nlohmann::json::array();
        for (ShootFailReason reason : reasons) names.push_back(ShootFailReasonName(reason));
        Engine().Journal().Record("ShootAttemptFailed", &Object(), {{"reasons", std::move(names)}});
        ShootAttemptFailed.Raise(this, reasons);
        return;
    }

    if (anim && shootDetails.shootClip) {
        const std::string& name = shootDetails.shootClip->Name();
        platform::AnimationState* state = anim->State(name);
        const glm::vec2 rising = shootDetails.gunRisingInterval;
        const glm::vec2 lowering = shootDetails.gunLoweringInterval;
        if (state && anim->IsPlaying() && state->Time() > lowering.x) {
            // The gun is settling after the last kick: the new kick starts from the pose it has reached.
            const float span = lowering.y - lowering.x;
            // The further the gun has settled, the earlier in the rise the new kick starts. With
            // lowering 0.2 to 0.6 and rising 0 to 0.1, a time of 0.5 gives settled 0.75 and a
            // start at 0.025. A lowering interval of no length would divide by zero, so it counts
            // as not settled and starts at the end of the rise.
            const float settled = span == 0 ? 0.f : std::clamp((state->Time() - lowering.x) / span, 0.f, 1.f);
            anim->Stop();
            state->SetTime(rising.x + (rising.y - rising.x) * (1 - settled));
        }
        anim->Play(name);
    }
    // Started after Play, because a clip at rest at time 0 would pass for a finished kick. Single
    // fire gives no callback, so no routine runs for it.
    if (onFinished) StartRoutine(WaitForShotEnd(std::move(onFinished)));

    PlayMuzzleFlashAtShootIfCan();
    if (GameSettings::EnableSmoke()) PlaySmoke();
    PlaySoundAtShootIfCan();
    if (GameSettings::EnableVibration()) Engine().Vibration().Vibrate();
    OnFired();
}

bool Gun::ShotHasFinished() const {
    // Without a clip these values stay as they are and the kick counts as over at once, leaving
    // only the bolt to wait for.
    float time = 0;
    bool playing = false;
    if (anim && shootDetails.shootClip)
        if (const platform::AnimationState* state = anim->State(shootDetails.shootClip->Name())) {
            time = state->Time();
            playing = state->IsPlaying();
        }
    // A clip at its start counts as ended or not begun only when it is not playing: the player moves a
    // clip played in this frame on only at the end of the next one.
    const bool kicked = time > shootDetails.gunRisingInterval.y || (time < ClipAtRest && !playing);
    const bool boltHome = !boltCarrier || (boltCarrier->Loaded() && !boltCarrier->IsInTransition());
    return kicked && boltHome;
}

platform::Routine Gun::WaitForShotEnd(ShotFinished onFinished) {
    co_await platform::Until{[this] { return ShotHasFinished(); }};
    if (onFinished) onFinished(true);
}

// An override that does not call this one drops both the journal entry and the Fired event.
void Gun::OnFired() {
    Engine().Journal().Record("Fired", &Object());
    Fired.Raise();
}

void Gun::PlayAnimationClip(std::shared_ptr<const platform::AnimationClip> clip, bool newClip,
                            std::function<void()> completed) {
    StartRoutine(PlayClipRoutine(std::move(clip), newClip, std::move(completed)));
}

// The clip and the callback are taken by value: a coroutine keeps such parameters in its frame, so
// they last through the wait.
platform::Routine Gun::PlayClipRoutine(std::shared_ptr<const platform::AnimationClip> clip, bool newClip,
                                       std::function<void()> completed) {
    if (anim && clip) {
        platform::Animation* player = anim.Get();
        if (player->IsPlaying()) Engine().Log().Warning("Animation is Already Playing");
        if (newClip) player->AddClip(clip, clip->Name());
        player->Play(clip->Name());
        // Waits for the player as a whole, not for this clip, so another clip started meanwhile
        // prolongs the wait. The player is tested again because it may be gone by then.
        co_await platform::Until{[this] { return !anim || !anim->IsPlaying(); }};
        if (newClip && anim) anim->RemoveClip(clip->Name());
    }
    // Also reached at once when there is no player or no clip, so a caller that ends a reload here
    // is not left waiting.
    if (completed) completed();
}

void Gun::PlayMuzzleFlashAtShootIfCan() {
    // A silencer or a missing provider suppresses the flash. A provider without a flash point does
    // not: the effect then plays where it already is.
    if (!_muzzleParticle || !shootDetailsProvider || shootDetailsProvider->IsSliencer()) return;
    if (platform::Transform* point = shootDetailsProvider->MuzzleFlashPoint())
        _muzzleParticle->Transform().SetPosition(point->Position());
    _muzzleParticle->Play();
}

void Gun::PlaySmoke() {
    if (!_smokeParticle) return;
    // Smoke differs from the flash: it plays with a silencer too, and needs the provider only for
    // its position.
    if (shootDetailsProvider)
        if (platform::Transform* point = shootDetailsProvider->MuzzleFlashPoint())
            _smokeParticle->Transform().SetPosition(point->Position());
    _smokeParticle->Play();
}

void Gun::PlaySoundAtShootIfCan() {
    const bool silenced = shootDetailsProvider && shootDetailsProvider->IsSliencer();
    // The choice is final: a silenced gun with no silencer source makes no sound rather than using
    // the normal one.
    platform::AudioSource* source = silenced ? _fireSilencerAudioSource.Get() : _fireAudioSource.Get();
    if (source && source->Clip()) source->PlayOneShot(source->Clip());
}

void Gun::LoadFields(platform::FieldReader& fields) {
    InitializableComponent::LoadFields(fields);
    fields.Read("trigger", trigger);
    fields.Read("boltCarrier", boltCarrier);
    fields.Read("bulletProviderHolder", bulletProviderHolder);
    fields.Read("otherGunParts", otherGunParts);
    fields.ReadRecord("shootDetails", [this](platform::FieldReader& record) {
        platform::AnimationClip::ReadField(record, "shootClip", shootDetails.shootClip);
        record.Read("gunRisingInterval", shootDetails.gunRisingInterval);
        record.Read("gunLoweringInterval", shootDetails.gunLoweringInterval);
    });
    fields.Read("shootDetailsProvider", shootDetailsProvider);
    fields.Read("previewGos", previewGos);
    fields.Read("builder", builder);
    // It multiplies the bolt's return speed: at 0 or below the bolt would never come home.
    fields.Read("speedFactor", speedFactor);
    if (!(speedFactor > 0)) fields.Fail("speedFactor", "must be above 0");
    fields.Read("_fireAudioSource", _fireAudioSource);
    fields.Read("_fireSilencerAudioSource", _fireSilencerAudioSource);
    fields.Read("_cameraFov", _cameraFov);
    fields.Read("_cameraFovWhenBanner", _cameraFovWhenBanner);
    fields.Read("pivot", pivot);
    fields.Read("disableGunParts", disableGunParts);
    fields.Read("_muzzleParticle", _muzzleParticle);
    fields.Read("_smokeParticle", _smokeParticle);
}

void Gun::WriteState(nlohmann::json& state) const {
    InitializableComponent::WriteState(state);
    state["Interaction"] = _interaction;
    state["Reloading"] = _reloading;
    state["PreviewMode"] = previewMode;
    // This and the rotation are worked out from the parts and the pivot at the time of writing,
    // not stored.
    state["IsInTransition"] = IsInTransition();
    state["GunRoatation"] = GunRoatation();
}
