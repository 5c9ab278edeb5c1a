#pragma once

#include "core/ClassWide.h"
#include "missions/SniperMission.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/ObjectTemplate.h"
#include "platform/Physics3D.h"

#include <cstddef>
#include <deque>
#include <glm/glm.hpp>
#include <random>

namespace platform {
class AudioSource;
class Collider3D;
class ComponentRegistry;
class ParticleEffect;
} // namespace platform

// The mission rifle. One shot per press (or, for an automatic rifle, every `timeBetweenFire` while the
// fire button is held): a ray straight ahead (world +z) from the scope's centre, lowered for the bullet's
// drop and landing after its flight when the rifle's settings say so; bullet holes on walls and targets,
// the hit passed to the target's hit zone; recoil and reload as small movements of the rifle model; the
// mission ends about a second after the last round. Content (on the rifle template):
//   {"type": "SniperScript", "isContinues": false, "timeBetweenFire": 0.1, "vibrateVec": [0, 0.3],
//    "lerbRateForVibrate": 20, "gunTrans": "@Model", "adjustFactor": 0.06666667, "bulletHole": {...},
//    "fireSound": "@Fire:AudioSource", "reloadSound": "@Reload:AudioSource", "emptySound":
//    "@Empty:AudioSource", "shootLayer": -1, "centerTrans": "@Scope", "smokeEffect": "@Smoke:ParticleEffect",
//    "bulletPref": {...}}
// with the rifle's settings given by its mission through Init before the first frame.
class SniperScript : public platform::Component {
public:
    struct Effect {
        bool isSimulateTimeDelayForShot = false;
        bool isSimulateDroppinBullet = false;
    };
    struct GunProperties {
        float shootingDistance = 500;
        float bulletSpeed = 1000;
        int bulletPerRound = 10;
        int totalBullets = 30;
        float zoomSize = -1.5f;
    };
    struct ReloadSettings {
        glm::vec2 reloadVec{1.f, -14.f};
        float lerbRateForReload = 50;
        float waitForReload = 1;
    };
    struct InitObj {
        Effect effect;
        GunProperties gunProperties;
        ReloadSettings reloadSettings;
    };

    static constexpr float DefaultAdjustFactor = 0.06666667f;
    static constexpr float HoleLifetime = 7.f;  // seconds a hole stays on a wall
    static constexpr float Step = 0.03f;        // seconds between the steps of recoil and reload
    static constexpr std::size_t MaxHoles = 40; // holes on walls and targets at once, every rifle's

    // The rifle in use, or null.
    static SniperScript* Instance() { return _instance.Get().Get(); }

    void Init(const InitObj& settings);
    void Shoot();
    void ContinuesShoot();
    void Reload();

    // How far the ray's origin drops for a shot at `distance` with `speed`: half of 9.81 t^2 (t the flight
    // time), scaled by the adjust factor.
    static float BulletDrop(float distance, float speed, float adjustFactor);
    // The seconds a hit waits for the bullet's flight.
    static float FlightDelay(float distance, float speed) { return distance / speed / 5; }

    // Read by the HUD, the mission and the aim.
    int currentBulletsInRound = 0;
    int avaliableBullets = 0;
    bool isShootAvaliable = false;
    bool isReloading = false;
    bool isContinues = false;
    int bulletsPerRound = 10;
    platform::ObjectTemplate bulletPref;
    platform::Ref<platform::SceneObject> gunTrans;

    float adjustFactor = DefaultAdjustFactor;
    int shootLayer = platform::Physics3D::AllLayers;
    bool isAutoReload = false;
    bool vibration = false;
    bool playEmptySoundOnce = true;

    void WriteState(nlohmann::json& state) const override;
    // The scope's centre, where shots start (null when the template names none).
    platform::SceneObject* ScopeCentre() const { return _centerTrans.Get(); }

    static void Register(platform::ComponentRegistry& registry);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    SniperMission& Mission();
    platform::Routine EndMission();
    platform::Routine HitRoutine(platform::Ref<platform::Collider3D> collider, glm::vec3 point, float delay);
    platform::Routine ShootedVibrate(bool isIdle);
    platform::Routine ReloadRoutine();
    void PlaceHole(platform::SceneObject* parent, glm::vec3 position, bool onWall, float targetScale,
                   float localZ);
    bool SwayRunning() const;
    void SetSwayEnabled(bool enabled) const;

    // From Init.
    bool _isSimulateTimeDelayForShot = false;
    bool _isSimulateDroppinBullet = false;
    float _shootDistance = 500;
    float _bulletSpeed = 1000;
    int _totalBullets = 30;
    float _zoomSize = -1.5f;
    glm::vec2 _reloadVec{1.f, -14.f};
    float _lerbRateForReload = 50;
    float _waitForReload = 1;

    // From the template.
    float _timeBetweenFire = 0.1f;
    glm::vec2 _vibrateVec{0.f, 0.3f};
    float _lerbRateForVibrate = 20;
    platform::ObjectTemplate _bulletHole;
    platform::Ref<platform::AudioSource> _fireSound;
    platform::Ref<platform::AudioSource> _reloadSound;
    platform::Ref<platform::AudioSource> _emptySound;
    platform::Ref<platform::SceneObject> _centerTrans;
    platform::Ref<platform::ParticleEffect> _smokeEffect;

    double _nextFire = 0;
    bool _ending = false;
    platform::Ref<platform::SceneObject> _reloadButton;
    std::minstd_rand _shake{19}; // the recoil's sideways shake

    static inline ClassWide<platform::Ref<SniperScript>> _instance;
    // Every hole still up, oldest first.
    static inline ClassWide<std::deque<platform::Ref<platform::SceneObject>>> _holes;
};
