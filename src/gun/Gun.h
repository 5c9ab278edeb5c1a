#pragma once

#include "core/InitializableComponent.h"
#include "gun/GunShootType.h"
#include "gun/ShootFailReason.h"
#include "interaction/InteractionProviderRef.h"
#include "platform/Event.h"
#include "platform/Object.h"

#include <glm/glm.hpp>

#include <functional>
#include <memory>
#include <vector>

namespace platform {
class Animation;
class AnimationClip;
class AudioSource;
class FieldReader;
class ParticleEffect;
class SceneObject;
class Transform;
} // namespace platform

class BoltCarrier;
class BulletProviderHolder;
class GunBuilder;
class GunDetails;
class GunPart;
class IBulletProvider;
class IIntractableGunPart;
class IntractableGunPart;
class SafetySwitch;
class ShootDetailsProvider;
class Trigger;

// A gun in the simulator: ties the trigger, the safety switch, the bolt carrier and the holder of the
// ammunition together and owns the firing cycle. No cartridge in the chamber, no shot: the trigger asks
// the gun, the gun asks the bolt carrier (or the store when there is no bolt), and a refusal is reported
// with its reasons. The concrete guns say how they fire (GunShootType, SafetySwitch) and add their own
// parts and rules.
class Gun : public InitializableComponent {
public:
    // The recoil of one shot: the clip, and the seconds of it in which the gun kicks up (x start, y end)
    // and settles back.
    struct ShootDetails {
        std::shared_ptr<const platform::AnimationClip> shootClip;
        glm::vec2 gunRisingInterval{0.f};
        glm::vec2 gunLoweringInterval{0.f};
    };
    using ShotFinished = std::function<void(bool fired)>;

    Gun();
    ~Gun() override;

    platform::Event<Gun*, const std::vector<ShootFailReason>&> ShootAttemptFailed;
    platform::Event<> Fired;

    // Scene-configured.
    platform::Ref<::Trigger> trigger;
    platform::Ref<::BoltCarrier> boltCarrier; // absent for guns that fire straight from the store
    platform::Ref<::BulletProviderHolder> bulletProviderHolder;
    std::vector<platform::Ref<GunPart>> otherGunParts;
    ShootDetails shootDetails;
    platform::Ref<::ShootDetailsProvider> shootDetailsProvider;
    std::vector<platform::Ref<platform::SceneObject>> previewGos;
    platform::Ref<GunBuilder> builder; // the build scene's builder, when the gun has one
    float speedFactor = 1;
    platform::Ref<platform::SceneObject> pivot;
    // Parts kept disabled whatever Interaction says.
    std::vector<platform::Ref<IntractableGunPart>> disableGunParts;

    virtual ::GunShootType GunShootType() const = 0;
    // The switch the gun reads on every pull, or null when it has none.
    virtual ::SafetySwitch* SafetySwitch() const = 0;
    // The trigger, the holder, otherGunParts in order, then the bolt carrier and the safety switch when
    // present. A subclass may list a part twice; users treat the list as a set.
    virtual std::vector<GunPart*> GunParts() const;

    ::Trigger* Trigger() const { return trigger.Get(); }
    ::BoltCarrier* BoltCarrier() const { return boltCarrier.Get(); }
    ::BulletProviderHolder* BulletProviderHolder() const { return bulletProviderHolder.Get(); }
    bool HasLoad() const { return static_cast<bool>(boltCarrier); }
    bool HasSafetySwitch() const { return SafetySwitch() != nullptr; }
    // Any interactive part of GunParts is moving.
    bool IsInTransition() const;

    // The pivot's local z angle in (-180, 180]; writing keeps the other two angles.
    float GunRoatation() const;
    void SetGunRoatation(float degrees);
    platform::Transform* Pivot() const;

    // The catalogue entry, given by the catalogue; may be empty.
    const std::shared_ptr<const ::GunDetails>& GunDetails() const { return _gunDetails; }
    void SetGunDetails(std::shared_ptr<const ::GunDetails> details) { _gunDetails = std::move(details); }
    GunBuilder* Builder() const { return builder.Get(); }
    float SpeedFactor() const { return speedFactor; }
    float CameraFov() const { return _cameraFov; }
    float CameraFovWhenBanner() const { return _cameraFovWhenBanner; }
    platform::Animation* Anim() const { return anim.Get(); }

    bool Interaction() const { return _interaction; }
    // Switches every interactive part on or off, except those kept disabled.
    void SetInteraction(bool interaction);
    // Null once the provider is gone.
    IInteractionProvider* InteractionProvider() const { return _interactionProvider.Get(); }
    // Hands the provider to every interactive part.
    void SetInteractionProvider(IInteractionProvider* provider);
    bool PreviewMode() const { return previewMode; }
    // Shows the preview objects exactly while the gun is a menu preview.
    void SetPreviewMode(bool preview);
    // A reload is under way: trigger pulls are ignored.
    bool Reloading() const { return _reloading; }

    // Every part is an IntractableGunPart; another kind is ignored.
    void AddDisableParts(const std::vector<IIntractableGunPart*>& parts);
    void RemoveDisableParts(const std::vector<IIntractableGunPart*>& parts);

    void OnReloadStart();
    // Gives the bolt carrier the holder's current store, then ends the reload.
    void OnReloadEnd();

    // Plays a clip of the gun's animation player (adding it for the time it plays when `newClip`) and
    // calls `completed` once the player has stopped.
    void PlayAnimationClip(std::shared_ptr<const platform::AnimationClip> clip, bool newClip,
                           std::function<void()> completed = {});
    void PlayMuzzleFlashAtShootIfCan();
    void PlaySmoke();
    void PlaySoundAtShootIfCan();

    // Takes a cartridge and fires it, or reports why not; `onFinished` hears whether it fired, and when
    // fired only once the kick has risen and the bolt is home and loaded.
    virtual void ShootTheBullet(ShotFinished onFinished);

    // Reads the fields every gun has; the loaders of the concrete guns call it.
    void LoadFields(platform::FieldReader& fields);
    void WriteState(nlohmann::json& state) const override;

protected:
    platform::Routine OnInitEnumerator() override;
    virtual void GunPartOnTransitionStateChanged(IIntractableGunPart* part, bool active) {
        (void)part;
        (void)active;
    }
    virtual void OnTrigerActivated();
    virtual void OnFired();

    void SetReloading(bool reloading) { _reloading = reloading; }
    // Shoots again each time a shot fired while the trigger stays activated.
    void StartContinuousFire();
    // The holder's current store (attached first when it has none), or null.
    IBulletProvider* CurrentBulletProvider() const;
    // The interactive parts of GunParts, each once, in order.
    std::vector<IIntractableGunPart*> IntractableParts() const;

    platform::Ref<platform::Animation> anim;
    bool previewMode = false;
    // What the gun listens to on its parts, for as long as it lives.
    std::vector<platform::Subscription> _subscriptions;

private:
    void GiveStoreToBoltCarrier();
    // The kick has passed its rising end (or the clip has ended or not begun) and the bolt is home.
    bool ShotHasFinished() const;
    platform::Routine WaitForShotEnd(ShotFinished onFinished);
    platform::Routine PlayClipRoutine(std::shared_ptr<const platform::AnimationClip> clip, bool newClip,
                                      std::function<void()> completed);
    bool IsDisabled(const IIntractableGunPart* part) const;

    platform::Ref<platform::AudioSource> _fireAudioSource;
    platform::Ref<platform::AudioSource> _fireSilencerAudioSource;
    float _cameraFov = 5;
    float _cameraFovWhenBanner = 1;
    std::shared_ptr<const ::GunDetails> _gunDetails;
    InteractionProviderRef _interactionProvider;
    bool _interaction = false;
    bool _reloading = false;
    platform::Ref<platform::ParticleEffect> _muzzleParticle;
    platform::Ref<platform::ParticleEffect> _smokeParticle;
};
