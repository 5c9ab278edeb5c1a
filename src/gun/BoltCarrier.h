#pragma once

#include "gun/IBulletProvider.h"
#include "gun/SimpleIntractableGunPart.h"
#include "interaction/MoveDelta.h"
#include "interaction/WayPath.h"
#include "platform/Event.h"
#include "platform/Object.h"
#include "platform/ObjectTemplate.h"
#include "platform/Routine.h"

#include <functional>
#include <glm/glm.hpp>
#include <vector>

namespace platform {
class AudioSource;
class FieldReader;
class SceneObject;
class Transform;
} // namespace platform

class Bullet;
class LinearInteractionDetector;
class SimpleCoroutine;

// The part the player racks. Pulling the bolt back to bulletExitNormalized throws out what it holds and
// strips a cartridge from the store; letting it go home carries that cartridge along the feed path into
// the chamber. Normalized is 0 with the bolt closed and 1 fully back. The variants decide how the handle
// moves and four policies: hold open on an empty store, where, cycle by itself after a shot, and throw
// out a live round when racked. While the handle is dragged the whole gun tilts with it.
class BoltCarrier : public SimpleIntractableGunPart {
public:
    // Where a cartridge goes on its way from the store into the chamber.
    struct LoadBulletDetails {
        platform::Ref<platform::SceneObject> innerBulletPoint; // chambered
        platform::Ref<platform::SceneObject> outerBulletPoint; // how far an extracted round rides back
        WayPath wayPath; // from the top of the store (its start) to the chamber entrance (its last stop)
        // x: bolt position where feeding starts on the way forward; y: where the round reaches the entrance.
        glm::vec2 loadStartAndEndNormalizedOfHandle{0.f};
        float maxLockNormalized = 0; // further forward than this, the bolt has the round
    };

    BoltCarrier();
    ~BoltCarrier() override;

    // Raised with Normalized on every write of it.
    platform::Event<float> HandleMoved;

    // The four policies of the variant.
    virtual bool LockHandleIfNoBullet() const = 0;
    virtual float LockedNormalizedOfHandle() const = 0;
    virtual bool AutoLoadBullet() const = 0;
    virtual bool EjectBulletOnLoadIfLoaded() const = 0;

    // A round is in the chamber with the bolt closed.
    virtual bool Loaded() const;
    virtual float MaxNormalized() const { return maxNormalized; }
    virtual void SetMaxNormalized(float value);
    virtual float Normalized() const { return normalized; }
    virtual void SetNormalized(float value);
    // The handle moves apart from the bolt (an open-bolt gun's charging handle).
    virtual bool IsHandleSplited() const { return false; }

    float HandleNormalized() const { return handleNormalized; }
    void SetHandleNormalized(float value);
    // Something holds the handle (a finger or an automatic motion), so it must not spring back.
    bool LockTransition() const { return _lockHandleTransition; }
    void SetLockTransition(bool locked);
    float ReturnHandleSpeed() const { return SpeedFactor() * handleReturnSpeed; }
    // The bolt position at which the bolt face reaches the chamber entrance.
    float PushStartNormalize() const;

    IBulletProvider* BulletProvider() const { return _bulletProvider.Get(); }
    void SetBulletProvider(IBulletProvider* provider) { _bulletProvider = BulletProviderRef(provider); }
    bool LockedBullet() const { return _lockedBullet; }
    float SpeedFactor() const { return _speedFactor; }
    void SetSpeedFactor(float factor) { _speedFactor = factor; }
    // The bolt rests held open on an empty store.
    bool ReturnHandleLocked() const { return _returnHandleLocked; }
    // The round the bolt is dealing with: being fed, chambered, or being extracted.
    ::Bullet* CurrentBullet() const { return _currentBullet.Get(); }
    // What the bolt strips from the store: a round, which flies out as a case once fired.
    const platform::ObjectTemplate& BulletPrefab() const { return bulletPrefab; }
    platform::Transform* HandleTransform() const;
    const ::MoveDelta& HandleMoveDelta() const { return handleMoveDelta; }
    float BulletExitNormalized() const { return bulletExitNormalized; }
    const LoadBulletDetails& LoadDetails() const { return loadBulletDetails; }

    // For the gun's shot: the chambered round, marked fired, when the carrier is loaded with a live one;
    // a self-loading carrier then cycles. Null otherwise.
    ::Bullet* TakeBulletToShoot();

    void WriteState(nlohmann::json& state) const override;

protected:
    void Start() override;
    void Update() override;

    virtual void Init();
    virtual void UpdateHandleMovement() = 0;
    // Content check of a variant's held-open position.
    static void RequireHeldOpenPosition(platform::FieldReader& fields, std::string_view key, float position);
    virtual void OnNormalizeChanged(float previous, float current);
    virtual void OnHandleNormalizedChanged(float previous, float current) {
        (void)previous;
        (void)current;
    }
    virtual void OnTakeBullet(::Bullet* bullet) { (void)bullet; }
    // The automatic cycle after a shot: the bolt runs back, then the handle motion brings it home.
    virtual void AutoLoad();
    // The automatic cycle has run the bolt back; it lets go of the handle.
    virtual void OnAutoLoadEnd() { SetLockTransition(false); }
    // The automatic cycle is running the bolt back now.
    bool AutoLoading() const;
    virtual void UpdateSoundsOnHandleMove(float previous, float current);

    // Touch bookkeeping for the slam-home sound and the gun's tilt.
    void OnInteractionStateChanged(bool inInteraction) override;

    // The floor of the bolt: the held-open position on an empty store, else 0.
    float RestNormalized() const;
    // Throws out what the bolt holds and strips the next round from the store.
    void LoadAndEject();
    // Starts throwing the round out; its first step runs at once.
    void EjectBullet(::Bullet& bullet, std::function<void()> onFinished = {});
    void PlaceBullet(::Bullet& bullet, float current);
    void PlaySound(platform::AudioSource* source, bool restart);
    // A drag detector on the handle along its travel, added to the part; `onMove` hears each move (kept
    // in `subscriptions`).
    ::LinearInteractionDetector& AddHandleDetector(std::function<void(glm::vec3)> onMove,
                                                   std::vector<platform::Subscription>& subscriptions);
    // Loads every field of the bolt carrier; the variants' loaders call it first.
    void LoadFields(platform::FieldReader& fields);
    // A number moved towards a target by at most `step`, landing on it when within the step.
    static float MoveTowards(float current, float target, float step);

    platform::Ref<platform::SceneObject> handle;
    ::MoveDelta handleMoveDelta;
    float bulletExitNormalized = 0;
    LoadBulletDetails loadBulletDetails;
    platform::ObjectTemplate bulletPrefab;
    float handleReturnSpeed = 10;
    platform::Ref<SimpleCoroutine> handleCoroutine;
    float normalized = 0;
    float maxNormalized = 1;
    float handleNormalized = 0;
    platform::Ref<platform::AudioSource> boltForwardAudio;
    platform::Ref<platform::AudioSource> boltBackwardAudio;
    glm::vec2 gunMinMaxRotationWhenDrag{0.f};
    float intractionStartNormalized = 0;
    std::vector<platform::Ref<platform::SceneObject>> throwToPoints;
    glm::vec2 throwMinAndMaxSpeed{0.f};
    glm::vec2 bulletAngSpeedRange{0.f};

private:
    void UpdateGunRotation();
    platform::Routine Ejection(platform::Ref<::Bullet> bullet, std::function<void()> onFinished);
    static float RandomIn(glm::vec2 range);

    bool _lockHandleTransition = false;
    bool _autoLoading = false;
    BulletProviderRef _bulletProvider;
    bool _lockedBullet = false;
    float _speedFactor = 1;
    bool _returnHandleLocked = false;
    platform::Ref<::Bullet> _currentBullet;
    bool _haveToPlayReleaseSound = false;
    bool _returningGunRotationFirstTime = false;
};
