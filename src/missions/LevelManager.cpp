#include "missions/LevelManager.h"

#include "app/FloatingTextController.h"
#include "app/GameManager.h"
#include "missions/GamePlayPannelScript.h"
#include "missions/Points.h"
#include "missions/SniperScript.h"
#include "missions/ToughScriptForSnipper.h"
#include "missions/TragetManagerScript.h"
#include "platform/Camera.h"
#include "platform/Clock.h"
#include "platform/Collider3D.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/Error.h"
#include "platform/FieldReader.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"

#include <algorithm>
#include <nlohmann/json.hpp>

void LevelManager::Awake() {
    _instance.Get() = platform::Ref<LevelManager>(this);
    SniperMission::Install(this);
}

void LevelManager::OnEnable() {
    _gameOverSubscription = platform::Subscription(OnGameOver(), [this] { isGameOver = true; });
}

void LevelManager::OnDisable() { _gameOverSubscription.Reset(); }

void LevelManager::OnDestroy() {
    SniperMission::Uninstall(this);
    // Every way out of the range goes at normal speed.
    Engine().Clock().SetTimeScale(1);
}

void LevelManager::Start() {
    isGameOver = false;
    GameManager* manager = GameManager::Instance();
    if (manager) {
        level = manager->CurrentLevel();
        // Opened straight (from the command line): the first mission's first level.
        if (!level && !manager->LevelGroups().empty()) {
            const auto group = manager->LevelGroups().front();
            manager->SetCurrentLevelGroup(group);
            // GetLevel(1) is null in a group without a level 1; the check below then ends Start
            // with nothing built.
            manager->SetCurrentLevel(group->_defaultLevel ? group->_defaultLevel : group->GetLevel(1));
            level = manager->CurrentLevel();
        }
    }
    if (!level) return;
    FloatingTextController::Initialize();

    const Level::EnvironmentSetup& environment = level->environmentSetup;
    const auto place = [this](const std::string& file, platform::SceneObject* at) -> platform::SceneObject* {
        if (file.empty()) return nullptr;
        platform::SceneObject& object = Engine().Instantiate(file, at);
        // The local transform is reset so that the object sits exactly on its anchor, whatever its
        // template holds.
        object.Transform().SetLocalPosition(glm::vec3(0.f));
        object.Transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
        object.Transform().SetLocalScale(glm::vec3(1.f));
        return &object;
    };
    place(environment._cityBackgroundPref, cityEnvironmentTragetTrans.Get());
    if (platform::SceneObject* rig = place(environment._tragetManagerPref, tragetManagerTragetTrans.Get()))
        if (auto* targets = rig->GetComponent<TragetManagerScript>()) {
            const Level::RandomTragetSetting& setting = level->tragetSettings._randomTragetSetting;
            targets->Init(
                {.maxTragetAtTime = setting._maxTragetsAtATime,
                 .timeOutForTraget = setting._timeOutForTraget,
                 .speedOfTheTraget = setting._speedOfTraget,
                 .targetHP = setting._targetHp,
                 .scaleOfTraget = setting._scaleOfTraget,
                 .selectProbalitiesForMove = level->tragetSettings._probalities._selectableProForMove});
        }
    if (camTransform)
        camTransform->Transform().SetPosition(
            {environment._mainCameraPos.x, environment._mainCameraPos.y, -333.f});

    gamePlayTime = level->gamePlaySettings._gamePlayTime;
    isTimerMode = !level->gamePlaySettings._noTime;
    weponSetList.clear();
    for (const auto& gun : level->gunManagerSettings._gunArray) weponSetList.push_back(WeponSet::For(*gun));
    // front() on an empty list is undefined, so this has to come before the first rifle is set up.
    if (weponSetList.empty())
        throw platform::Error("The level " + std::to_string(level->levelNo()) + " has no rifle");
    SetUpTheGunFromWeponSet(weponSetList.front(),
                            gunTragetTrans ? gunTragetTrans->Transform().Position() : glm::vec3(0.f));
    // Listeners find the scenery, rig, camera and rifle in place, but timer is not filled until
    // after this call.
    RequestToStartLevel(isTimerMode);
    bulletsFired = 0;
    if (isTimerMode) timer = gamePlayTime;
    if (switchWeapon && weponSetList.size() == 1) switchWeapon->SetActive(false);
}

platform::SceneObject* LevelManager::SetUpTheGunFromWeponSet(WeponSet& set, glm::vec3 pos) {
    const GunShooting& gun = *set.gun;
    GamePlayPannelScript* hud = Hud();
    platform::SceneObject* object = nullptr;
    SniperScript* rifle = nullptr;
    if (!gun._gunPref.empty()) {
        object = &Engine().Instantiate(gun._gunPref, gunTragetTrans ? gunTragetTrans->Parent() : nullptr);
        object->Transform().SetPosition(pos);
        rifle = object->GetComponent<SniperScript>();
    }
    _rifle = object;
    if (rifle) {
        const GunShooting::SniperSettings& settings = gun._sniperSettings;
        SniperScript::InitObj init;
        init.effect = {settings._effects._isSimulateTimeDelayForShot,
                       settings._effects._isSimulateDroppinBullet};
        init.gunProperties = {settings._gunProperties._shootDistance, settings._gunProperties._bulletSpeed,
                              settings._gunProperties._bulletsPerRound, settings._gunProperties._totalBullets,
                              settings._gunProperties._zoomSize};
        init.reloadSettings = {settings._reloadSettings._reloadVec,
                               settings._reloadSettings._lerbRateForReload,
                               settings._reloadSettings._waitForReload};
        rifle->Init(init);
        rifle->currentBulletsInRound = set.currentBulletsCount;
        rifle->avaliableBullets = set.avaliableBulletWithoutLoad;
    }
    if (hud) {
        GamePlayPannelScript::InitObj init;
        init.bulletSettings = gun._bulletSettings;
        init.bulletsPerRound = gun.bulletsPerRound();
        if (rifle) init.bulletPref = rifle->bulletPref;
        hud->Init(init);
        hud->SetBulletPannel(gun.bulletsPerRound());
        hud->UpdateBulletUI(set.currentBulletsCount);
    }
    return object;
}

void LevelManager::Update() {
    if (!isTimerMode || isGameOver) return;
    const float frameTime = Engine().Clock().DeltaTime();
    if (timer > 0) {
        timer -= frameTime;
        OnTimerUpdate().Raise(timer);
    }
    // Ends the level as soon as less than one frame is left: with 0.02 a frame, a timer of 0.03
    // drops to 0.01 and the game is over in the same Update. A longer frame can take timer below
    // 0, and listeners get that value too.
    if (timer < frameTime) RequetToFinishLevel();
}

void LevelManager::RequetToFinishLevel() { OnGameOver().Raise(); }

void LevelManager::RequestToStartLevel(bool isTMode) { OnLevelStart().Raise(isTMode); }

void LevelManager::RequestToNextLevel() {
    GameManager* manager = GameManager::Instance();
    if (!manager || !level) return;
    // Asks for exactly the next number; when the manager has none, the current scene simply stays.
    const auto next = manager->GetLevel(level->levelNo() + 1);
    if (!next) return;
    // Must precede LoadScene, because Start in the reloaded scene reads CurrentLevel.
    manager->SetCurrentLevel(next);
    Engine().Clock().SetTimeScale(1);
    Engine().Scenes().LoadScene(Engine().Scenes().ActiveScene().Name());
}

void LevelManager::GoToMain() {
    Engine().Clock().SetTimeScale(1);
    Engine().Scenes().LoadScene("LevelChooser");
}

void LevelManager::ChangeWepon() {
    // isChangingWepon keeps a second routine from starting during a switch; both would work on the
    // same _rifle and currentWeponInt.
    if (weponSetList.size() <= 1 || isChangingWepon || isGameOver) return;
    StartRoutine(ChangeWeponRoutine());
}

// Moves the object in x and y at lerbRateForChange units a second, in steps of 0.03 seconds, and
// leaves z alone. An empty Ref ends it at once, and the Ref is tested again after each wait in
// case the object was destroyed.
platform::Routine LevelManager::SlideTo(platform::Ref<platform::SceneObject> object, glm::vec2 goal) {
    while (object) {
        const glm::vec3 at = object->Transform().Position();
        const glm::vec2 from(at.x, at.y);
        const glm::vec2 offset = goal - from;
        if (glm::length(offset) <= 0.1f) break;
        const float step = lerbRateForChange * 0.03f;
        // At rate 10 a step is 0.3, so a distance of 1.1 shrinks to 0.8, 0.5 and 0.2, and then the
        // goal itself is taken. Without that last case the object could overshoot and swing around
        // the goal.
        const glm::vec2 next =
            glm::length(offset) <= step ? goal : from + offset / glm::length(offset) * step;
        object->Transform().SetPosition({next.x, next.y, at.z});
        co_await platform::Seconds{0.03f};
    }
}

platform::Routine LevelManager::ChangeWeponRoutine() {
    isChangingWepon = true;
    // The view waits where it is while the rifles change, and then takes the same place on the new one.
    glm::vec3 viewOnRifle(0.f);
    if (camTransform && camTransform->Parent()) {
        viewOnRifle = camTransform->Transform().LocalPosition();
        camTransform->SetParent(nullptr, true);
    }
    platform::Ref<platform::SceneObject> old = _rifle;
    const glm::vec3 startAt =
        old ? old->Transform().Position()
            : (gunTragetTrans ? gunTragetTrans->Transform().Position() : glm::vec3(0.f));
    const glm::vec2 start(startAt.x, startAt.y);
    const glm::vec2 target = start + outsideVec;
    co_await SlideTo(old, target);
    co_await platform::Seconds{waitForChange};

    // The rifle leaving keeps its rounds in its own set.
    WeponSet& current = weponSetList[static_cast<std::size_t>(currentWeponInt) % weponSetList.size()];
    if (SniperScript* rifle = Rifle()) {
        current.currentBulletsCount = rifle->currentBulletsInRound;
        current.avaliableBulletWithoutLoad = rifle->avaliableBullets;
    }
    const glm::vec3 scale = old ? old->Transform().LocalScale() : glm::vec3(1.f);
    if (old) Engine().Destroy(*old);
    ++currentWeponInt;
    WeponSet& next = weponSetList[static_cast<std::size_t>(currentWeponInt) % weponSetList.size()];
    // The new rifle comes in at the old one's depth, where its scope sees the range.
    platform::SceneObject* created = SetUpTheGunFromWeponSet(next, {target.x, target.y, startAt.z});
    platform::Ref<platform::SceneObject> fresh(created);
    if (created) created->Transform().SetLocalScale(scale);
    co_await SlideTo(fresh, start);
    if (fresh) {
        fresh->Transform().SetPosition({start.x, start.y, fresh->Transform().Position().z});
        if (platform::Camera* view =
                camTransform ? camTransform->GetComponent<platform::Camera>() : nullptr) {
            ToughScriptForSnipper::CarryTheView(*fresh, *view);
            if (camTransform->Parent()) camTransform->Transform().SetLocalPosition(viewOnRifle);
        }
    }
    isChangingWepon = false;
}

void LevelManager::ChangeInputTypeFun() {
    ChangeInputMethod().Raise();
    SniperMission::ChangeInputMethod.Raise();
}

bool LevelManager::Vibration() const { return GameManager::Vibration(); }
bool LevelManager::AutoReload() const { return GameManager::AutoReload(); }
float LevelManager::BulletHoleScale() const {
    const TragetManagerScript* rig = TragetManagerScript::Instance();
    return rig ? rig->bulletHoleScale : 1.f;
}
float LevelManager::TouchSensvity() const { return level ? level->touchSettings._touchSensvity : 1.f; }
float LevelManager::AnimatorSpeed() const { return level ? level->touchSettings._animatorSpeed : 1.f; }

GamePlayPannelScript* LevelManager::Hud() const {
    return gamePlayPannelScript ? gamePlayPannelScript.Get() : GamePlayPannelScript::Instance();
}
void LevelManager::SetBulletPannel(int count) {
    if (GamePlayPannelScript* hud = Hud()) hud->SetBulletPannel(count);
}
void LevelManager::SetShootOneBulletForBulletUI() {
    if (GamePlayPannelScript* hud = Hud()) hud->SetShootOneBulletForBulletUI();
}
void LevelManager::UpdateBulletUI(int count) {
    if (GamePlayPannelScript* hud = Hud()) hud->UpdateBulletUI(count);
}
void LevelManager::SetTextForToast(const std::string& toast) {
    if (GamePlayPannelScript* hud = Hud()) hud->SetTextForToast(toast);
}
void LevelManager::HitZone(platform::Collider3D& collider) {
    if (Points* zone = collider.Object().GetComponent<Points>()) zone->AddPoints();
}

SniperScript* LevelManager::Rifle() const { return _rifle ? _rifle->GetComponent<SniperScript>() : nullptr; }

glm::vec3 LevelManager::GunPoint() const {
    if (const SniperScript* rifle = Rifle())
        return rifle->gunTrans ? rifle->gunTrans->Transform().Position() : rifle->Transform().Position();
    return gunTragetTrans ? gunTragetTrans->Transform().Position() : Transform().Position();
}

void LevelManager::WriteState(nlohmann::json& state) const {
    // 0 is free to mean no level, as Level::Parse fails numbers below 1.
    state["level"] = level ? level->levelNo() : 0;
    state["score"] = score;
    state["timer"] = timer;
    state["isTimerMode"] = isTimerMode;
    state["isGameOver"] = isGameOver;
    state["totalTraget"] = totalTraget;
    state["shootedTraget"] = shootedTraget;
}

void LevelManager::Register(platform::ComponentRegistry& registry) {
    registry.Register<LevelManager>("LevelManager", [](LevelManager& manager, platform::FieldReader& fields) {
        fields.Read("gamePlayPannelScript", manager.gamePlayPannelScript);
        fields.Read("cityEnvironmentTragetTrans", manager.cityEnvironmentTragetTrans);
        fields.Read("tragetManagerTragetTrans", manager.tragetManagerTragetTrans);
        fields.Read("camTransform", manager.camTransform);
        fields.Read("gunTragetTrans", manager.gunTragetTrans);
        fields.Read("outsideVec", manager.outsideVec);
        fields.Read("lerbRateForChange", manager.lerbRateForChange);
        fields.Read("waitForChange", manager.waitForChange);
        fields.Read("idlePosForAcc", manager.idlePosForAcc);
        fields.Read("sensitivityForAccel", manager.sensitivityForAccel);
        fields.Read("switchWeapon", manager.switchWeapon);
        // At 0 SlideTo would never move and never end, leaving isChangingWepon set; a negative
        // rate would drive the rifle away from its goal.
        if (manager.lerbRateForChange <= 0)
            fields.Fail("lerbRateForChange", "the switching rate must be above 0");
    });
}
