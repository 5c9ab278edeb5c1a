#pragma once

#include "core/TransformDirection.h"
#include "gun/IBulletProvider.h"
#include "gun/SimpleIntractableGunPart.h"
#include "interaction/TransformDelta.h"
#include "platform/Object.h"
#include "platform/ObjectTemplate.h"
#include "platform/Routine.h"

#include <memory>
#include <vector>

namespace platform {
class AudioSource;
class ComponentRegistry;
class FieldReader;
class SceneObject;
class SpriteRenderer;
class Texture;
} // namespace platform

class Bullet;
class LinearInteractionDetector;

// The revolver's cylinder, itself the store of cartridges: one chamber a round, fired where it sits. Swung
// out, it spins under the finger (and coasts on when flicked, slowing by friction, until it settles on a
// chamber), its ejector rod pushes every round and case out, and a reload seats fresh rounds chamber by
// chamber. Closed, it is coupled to the hammer, which turns it one chamber per cocking.
class RevolverBarrel : public SimpleIntractableGunPart, public IBulletProvider {
public:
    // One chamber: where its round sits, and the round in it (a fired case still occupies it).
    struct BulletHolder {
        platform::Ref<platform::SceneObject> point;
        platform::Ref<::Bullet> bullet;
    };

    static constexpr float SpinDegreesPerUnit = 50; // of the finger's travel up or down
    static constexpr float SnapSpeed = 360;         // degrees per second onto the nearest chamber
    static constexpr float SpinFriction = 540;      // degrees per second, each second, of a free spin
    static constexpr float LeastFreeSpin = 90;      // degrees per second: slower flicks settle at once
    static constexpr float RodReturnSpeed = 5;      // normalized units per second
    static constexpr float BulletSpeed = 20;        // world units per second of a round being loaded
    static constexpr float BulletInterval = 0.3f;   // seconds between two rounds of a reload
    static constexpr float EjectedLifetime = 3;     // seconds an ejected round or case lives

    RevolverBarrel();
    ~RevolverBarrel() override;

    // Rounds in the chambers that are not fired.
    int CurrentBullets() const override;
    int MaxBullets() const override { return static_cast<int>(_bulletHolders.size()); }
    // Chambers with nothing in them: a fired case must be ejected before its chamber takes a round.
    int MaxReloadableBullet() const override;
    // Seats a round in every empty chamber (other counts are not supported).
    void Reload(int bulletsCount) override;
    // Fires the chamber after the current index: false when it is empty or its round is already fired.
    bool TakeBullet() override;

    const std::vector<BulletHolder>& BulletHolders() const { return _bulletHolders; }
    int CurrentBulletIndex() const { return _currentBulletIndex; }
    float Angle() const { return _angle; }
    // Turns the cylinder's picture; the value is kept unwrapped.
    void SetAngle(float angle);
    // The chamber nearest to the present angle (it can be MaxBullets for angles just below a whole turn).
    int FindNearestHole() const;

    bool Locked() const { return _locked; }
    // Couples the cylinder to the hammer (and uncouples it); coupling stops a free spin.
    void SetLocked(bool locked);
    bool Loading() const { return _loading; }
    // While coupled: turns the cylinder the share `elapse` of one chamber step from where the coupling
    // found it; at 1 the step is complete and the index advances, once per coupling.
    void SetLockRotateNormalizedElapse(float elapse);

    float HandleNormalized() const { return _handleNormalized; }
    void SetHandleNormalized(float value);
    ::LinearInteractionDetector* BarrelInteractionDetector() const { return _barrelInteractionDetector; }
    ::LinearInteractionDetector* HandleLinearInteractionDetector() const {
        return _handleLinearInteractionDetector;
    }
    platform::SceneObject* Cylinder() const;
    bool Spinning() const { return _spinCoroutine.IsRunning() || _cylinderCoroutine.IsRunning(); }
    // Ends a spin at once on the nearest chamber.
    void SettleAtOnce();

    void WriteState(nlohmann::json& state) const override;
    static void Register(platform::ComponentRegistry& registry);

protected:
    void Start() override;

private:
    void CreateDetectors();
    void OnSpinStart();
    void OnSpin(const glm::vec3& move);
    void OnSpinEnd();
    void OnRodStart();
    void OnRodMove(const glm::vec3& move);
    void OnRodEnd();
    void EjectAll();
    // The rounds' way in comes from behind the chamber, along the gun.
    glm::vec3 GunRight() const;
    ::Bullet& MakeRound();
    void Seat(BulletHolder& holder, ::Bullet& round);
    void SetDetectorsEnabled(bool enable);
    platform::Routine LoadBullets();
    platform::Routine TravelIn(platform::Ref<::Bullet> round, std::size_t chamber);
    platform::Routine Spin(float velocity);
    platform::Routine SnapToNearestHole();
    platform::Routine ReturnRod();
    void LoadFields(platform::FieldReader& fields);

    std::vector<BulletHolder> _bulletHolders;
    TransformDirection _cylinderDirection = TransformDirection::Up;
    platform::Ref<platform::SpriteRenderer> _cylinder;
    std::vector<std::shared_ptr<platform::Texture>> _cylinderSprites;
    platform::Ref<platform::AudioSource> _barrelBulletsEject;
    platform::Ref<platform::AudioSource> _onBarrelRotateSoundsEffect;
    platform::Ref<platform::AudioSource> _bulletInSound;
    platform::Ref<platform::AudioSource> _rodStartSound;
    platform::Ref<platform::AudioSource> _rodEndSound;
    platform::Ref<platform::SceneObject> _handle;
    TransformDelta _handleDelta;
    float _bulletDepth = 0.5f;
    float _bulletLength = 0.5f;
    platform::ObjectTemplate _bullet;
    bool _loadAtStart = false;
    int _currentBulletIndex = 0;
    ::LinearInteractionDetector* _barrelInteractionDetector = nullptr;
    ::LinearInteractionDetector* _handleLinearInteractionDetector = nullptr;
    platform::RoutineHandle _handleTransformCoroutine;
    platform::RoutineHandle _cylinderCoroutine;
    platform::RoutineHandle _spinCoroutine;
    float _angle = 0;
    float _handleNormalized = 0;
    int _arriving = 0; // rounds of the running reload still on their way in
    bool _locked = false;
    bool _loading = false;
    // The index the hammer's coupling found, and whether this coupling has completed its step.
    int _lockStartIndex = 0;
    bool _lockStepDone = false;
    // The spin's latest pace, for a flick that lets go while the cylinder is still turning.
    double _spinSampleTime = 0;
    float _spinSampleAngle = 0;
    float _spinVelocity = 0;
    std::vector<platform::Subscription> _subscriptions;
};
