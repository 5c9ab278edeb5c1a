#pragma once

#include "core/ClassWide.h"
#include "missions/GunShooting.h"
#include "missions/Level.h"
#include "missions/SniperMission.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Object.h"

#include <glm/glm.hpp>
#include <memory>
#include <vector>

namespace platform {
class ComponentRegistry;
}

// What the mission's parts may ask of the running mission.
class GamePlayPannelScript;
class SniperScript;

class ILevelEventRequests {
public:
    virtual ~ILevelEventRequests() = default;
    virtual void RequetToFinishLevel() = 0;
    virtual void RequestToStartLevel(bool isTimerMode) = 0;
    virtual void RequestToNextLevel() = 0;
};

// Plays one level of the "ShootingRange" scene: builds the scenery, the target rig and the rifles from the
// chosen level, counts the time down, keeps the score and announces the start and the end of the mission.
//   {"type": "LevelManager", "gamePlayPannelScript": "@/Canvas/GamePlay:GamePlayPannelScript",
//    "cityEnvironmentTragetTrans": "@/World/City", "tragetManagerTragetTrans": "@/World/Rig",
//    "camTransform": "@/Main Camera", "gunTragetTrans": "@/World/Gun", "outsideVec": [0, -6],
//    "lerbRateForChange": 40, "waitForChange": 0.3, "idlePosForAcc": [0, 0.5], "sensitivityForAccel": 10,
//    "switchWeapon": "@/Canvas/GamePlay/Switch"}
class LevelManager : public platform::Component, public ILevelEventRequests, public SniperMission {
public:
    static LevelManager* Instance() { return _instance.Get().Get(); }
    // Seconds left.
    static platform::Event<float>& OnTimerUpdate() { return _onTimerUpdate.Get(); }
    static platform::Event<>& OnGameOver() { return _onGameOver.Get(); }
    // Whether the level is timed.
    static platform::Event<bool>& OnLevelStart() { return _onLevelStart.Get(); }
    static platform::Event<>& ChangeInputMethod() { return _changeInputMethod.Get(); }

    void RequetToFinishLevel() override;
    void RequestToStartLevel(bool isTMode) override;
    void RequestToNextLevel() override;
    void GoToMain();
    // Slides the rifle out, swaps it for the next one (each keeps its rounds) and slides that one in.
    void ChangeWepon();
    void ChangeInputTypeFun();
    // Creates the set's rifle at `pos` with the set's rounds and shows them on the HUD; null when the rifle
    // has no template.
    platform::SceneObject* SetUpTheGunFromWeponSet(WeponSet& set, glm::vec3 pos);
    // The rifle in use, or null before it is set up.
    SniperScript* Rifle() const;
    platform::SceneObject* RifleObject() const { return _rifle.Get(); }
    // Where hit texts appear: the rifle's point, else where the rifle goes.
    glm::vec3 GunPoint() const;

    // The running level.
    std::shared_ptr<const Level> level;
    float score = 0;
    int totalTraget = 0;   // targets spawned
    int shootedTraget = 0; // hits counted
    bool isChangingWepon = false;
    bool isAccelerometer = false;
    bool isStart = true; // until the first rifle has set its rounds
    bool isTimerMode = false;
    int currentWeponInt = 0;
    std::vector<WeponSet> weponSetList;
    bool isGameOver = false;
    float gamePlayTime = 0;
    float timer = 0;
    int bulletsFired = 0;

    // What the rifle asks of the mission.
    bool IsStart() const override { return isStart; }
    void SetStarted() override { isStart = false; }
    bool IsGameOver() const override { return isGameOver; }
    void SetGameOver() override { isGameOver = true; }
    bool IsChangingWepon() const override { return isChangingWepon; }
    void CountBulletFired() override { ++bulletsFired; }
    bool Vibration() const override;
    bool AutoReload() const override;
    float BulletHoleScale() const override;
    bool IsAccelerometer() const override { return isAccelerometer; }
    glm::vec2 IdlePosForAcc() const override { return idlePosForAcc; }
    float SensitivityForAccel() const override { return sensitivityForAccel; }
    float TouchSensvity() const override;
    float AnimatorSpeed() const override;
    void SetBulletPannel(int count) override;
    void SetShootOneBulletForBulletUI() override;
    void UpdateBulletUI(int count) override;
    void SetTextForToast(const std::string& toast) override;
    void HitZone(platform::Collider3D& collider) override;

    void WriteState(nlohmann::json& state) const override;
    static void Register(platform::ComponentRegistry& registry);

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    GamePlayPannelScript* Hud() const;
    platform::Routine ChangeWeponRoutine();
    // Steps the object's (x, y) towards `goal` until within 0.1.
    platform::Routine SlideTo(platform::Ref<platform::SceneObject> object, glm::vec2 goal);

    static inline ClassWide<platform::Ref<LevelManager>> _instance;

    platform::Ref<GamePlayPannelScript> gamePlayPannelScript;
    platform::Ref<platform::SceneObject> cityEnvironmentTragetTrans;
    platform::Ref<platform::SceneObject> tragetManagerTragetTrans;
    platform::Ref<platform::SceneObject> camTransform;
    platform::Ref<platform::SceneObject> gunTragetTrans;
    glm::vec2 outsideVec{0.f, -6.f};
    float lerbRateForChange = 40;
    float waitForChange = 0.3f;
    platform::Ref<platform::SceneObject> switchWeapon;

public:
    glm::vec2 idlePosForAcc{0.f};
    float sensitivityForAccel = 10;

private:
    static inline ClassWide<platform::Event<float>> _onTimerUpdate;
    static inline ClassWide<platform::Event<>> _onGameOver;
    static inline ClassWide<platform::Event<bool>> _onLevelStart;
    static inline ClassWide<platform::Event<>> _changeInputMethod;

    platform::Subscription _gameOverSubscription;
    platform::Ref<platform::SceneObject> _rifle;
};
