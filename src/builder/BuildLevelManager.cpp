#include "builder/BuildLevelManager.h"

#include "app/BenchGun.h"
#include "app/GameManager.h"
#include "app/SceneEvent.h"
#include "app/SimulatorStage.h"
#include "builder/BuildUIManager.h"
#include "builder/GunBuilder.h"
#include "core/GameSettings.h"
#include "core/IResolve.h"
#include "core/SimpleCoroutine.h"
#include "gun/Gun.h"
#include "interaction/InputController.h"
#include "menu/GunDetails.h"
#include "menu/GunSelectionPanel.h"
#include "menu/GunsManager.h"
#include "persistence/PrefManager.h"
#include "platform/Camera.h"
#include "platform/Clock.h"
#include "platform/ComponentRegistry.h"
#include "platform/DebugLog.h"
#include "platform/Engine.h"
#include "platform/Error.h"
#include "platform/FieldReader.h"
#include "platform/SceneObject.h"
#include "platform/TextRenderer.h"
#include "services/AdsManager.h"
#include "simulation/GunAutoSimulator.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace Build {

void LevelManager::Awake() { _instance.Get() = this; }

void LevelManager::OnEnable() {
    _subscriptions.emplace_back(GameSettings::SimulationSpeedChanged(),
                                [this](float) { OnSimulationSpeedChanged(); });
    _subscriptions.emplace_back(InputController::ShakeDetected(), [this] { OnShake(); });
}

void LevelManager::OnDisable() { _subscriptions.clear(); }

void LevelManager::OnDestroy() {
    // The scene no longer needs its gun's template.
    if (GunsManager* guns = GunsManager::Instance(); guns && _task) guns->RemoveGun(_task->GunDetails().Id());
}

void LevelManager::Start() { Init(); }

void LevelManager::Init() {
    if (_initStarted) return;
    _initStarted = true;
    ++_totalLoadCount.Get();
    _startUp = StartRoutine(SimpleCoroutine::CoroutineEnumerator(StartUp(), [this] { _initialized = true; }));
}

platform::Routine LevelManager::StartUp() {
    GunsManager* guns = GunsManager::Instance();
    const std::string gunId = GunToOpen();
    _task = guns ? guns->GetGun(gunId) : nullptr;
    if (!_task) {
        // Nothing to show: the scene stays in its start-up.
        Engine().Log().Warning(
            "The build scene has no gun to show: " +
            std::string(guns ? "the catalogue has no gun '" + gunId + "'" : "no GunsManager"));
        co_await platform::Until{[] { return false; }};
    }
    while (_task->IsLoading()) co_await platform::NextFrame{};
    if (!_task->Error().empty()) Engine().Log().Error(_task->Error());
    if (!PlaceGun(*_task)) co_await platform::Until{[] { return false; }};

    _gun->Init();
    // The parts make their detectors in their first frame; some follow Interaction only from the next time
    // it is set, so the gun is handed its input after that frame.
    // A gun made during a frame has its first frame in the next one: its parts are up after that.
    co_await platform::NextFrame{};
    co_await platform::NextFrame{};
    while (_gun && !_gun->Initialized()) co_await platform::NextFrame{};
    if (!_gun) co_return;
    _gun->SetInteractionProvider(InputController::Instance());

    if (UIManager* ui = UIManager::Instance()) ui->Init(InitParams{_gun->Builder()});
    SetCurrentMode(Mode::SimulationMode);
    FitCamera();
    UIManager* ui = UIManager::Instance();
    while (ui && !ui->Initialized()) {
        co_await platform::NextFrame{};
        ui = UIManager::Instance();
    }
}

std::string LevelManager::GunToOpen() {
    std::string gunId = GameManager::BuildLoadGunDetails().gunId;
    // Opened straight (--scene Build): the gun asked for on the command line, else the menu's last one,
    // else the catalogue's first.
    if (gunId.empty()) gunId = SimulatorStage::ChosenGun();
    if (gunId.empty()) gunId = PrefManager::GetString(GunSelectionPanel::LastOrCurrentSelectGunId);
    GunsManager* guns = GunsManager::Instance();
    if (gunId.empty() && guns) {
        try {
            if (guns->Guns().Count() > 0) gunId = guns->Guns().Guns().front()->Id();
        } catch (const platform::Error&) {
            // A catalogue that cannot be read has no gun to offer.
        }
    }
    return gunId;
}

bool LevelManager::PlaceGun(const GunDetailsTask& task) {
    if (!task.GunPrefab()) return false;
    _gunPrefab = task.GunPrefab();
    const std::string id = task.GunDetails().Id();
    const glm::vec3 position = _gunPoint ? _gunPoint->Transform().Position() : glm::vec3(0.f);
    const glm::vec3 angles = _gunPoint ? _gunPoint->Transform().EulerAngles() : glm::vec3(0.f);
    // Built as the scene would hold it: the template at the scene's root under the name its saved build
    // is stored by.
    const auto node = std::make_shared<const nlohmann::json>(
        nlohmann::json{{"name", "Gun_" + id},
                       {"template", _gunPrefab.file},
                       {"transform",
                        {{"position", {position.x, position.y, position.z}},
                         {"rotation", {angles.x, angles.y, angles.z}}}}});
    platform::SceneObject* object = nullptr;
    try {
        object = &Engine().Instantiate(platform::ObjectTemplate{node, GunsScriptable::File, ""});
    } catch (const platform::ContentError& error) {
        Engine().Log().Error("The gun '" + id + "' could not be built: " + error.what());
        return false;
    }
    ::Gun* gun = object->GetComponent<::Gun>();
    if (!gun) {
        Engine().Log().Error(_gunPrefab.file + ": a gun template needs a gun on its root object");
        Engine().Destroy(*object);
        return false;
    }
    _gun = gun;
    _gun->SetGunDetails(task.gunDetails);
    return true;
}

std::string LevelManager::GunId() const {
    return _gun && _gun->GunDetails() ? _gun->GunDetails()->Id() : std::string();
}

void LevelManager::SetCurrentMode(Mode mode) {
    if (_gun && _gun->IsInTransition()) return;
    if (mode == _currentMode) return;
    const Mode last = _currentMode;
    _currentMode = mode;
    OnModeChanged(last, mode);
    ModeChanged().Raise(mode);
}

void LevelManager::OnModeChanged(Mode lastMode, Mode currentMode) {
    (void)lastMode;
    if (!_gun) return;
    _gun->SetInteraction(currentMode == Mode::SimulationMode);
    // How to work the gun is said only while it can be worked.
    if (_hint) _hint->SetText(currentMode == Mode::SimulationMode ? BenchGun::HintLine(*_gun) : "");
    if (GunBuilder* builder = _gun->Builder()) builder->SetActive(currentMode == Mode::BuildMode);
}

void LevelManager::AddToResolveBeforeExit(IResolve* resolve) { _resolveBeforeExitList.emplace_back(resolve); }

void LevelManager::RemoveFromResolveBeforeExit(IResolve* resolve) {
    const auto found = std::find(_resolveBeforeExitList.begin(), _resolveBeforeExitList.end(), resolve);
    if (found != _resolveBeforeExitList.end()) _resolveBeforeExitList.erase(found);
}

void LevelManager::Exit(std::function<void()> nextSceneLoader) {
    if (!nextSceneLoader) throw platform::Error("Exit needs the loader of the next scene");
    // A panel that went away has nothing left to resolve.
    std::erase_if(_resolveBeforeExitList, [](const InterfaceRef<IResolve>& entry) { return !entry; });
    if (_resolveBeforeExitList.empty()) {
        Exitted().Raise();
        nextSceneLoader();
        return;
    }
    IResolve* last = _resolveBeforeExitList.back().Get();
    _resolveBeforeExitList.pop_back();
    last->Resolve([this, loader = std::move(nextSceneLoader)] { Exit(loader); });
}

float LevelManager::AspectFactor(float aspect) {
    // The aspect is a single-precision figure held against these double-precision bounds.
    const double a = aspect;
    if (a >= 1.7) return 0.5f;
    if (a > 1.6) return 0.4f;
    if (a >= 1.5) return 0.5f;
    return 0.45f;
}

float LevelManager::FitOrthographicSize(float fov, float screenWidth, float screenHeight, float aspect) {
    if (screenWidth <= 0) return fov;
    return screenHeight / screenWidth * (fov * 2 * 1920 / 1080) * AspectFactor(aspect);
}

float LevelManager::TargetOrthographicSize() const {
    if (!_gun || !_camera) return 0;
    float fov = _gun->CameraFov();
    if (const AdsManager* ads = AdsManager::Instance(); ads && ads->IsBannerShowing())
        fov += _gun->CameraFovWhenBanner();
    const glm::ivec2 screen = Engine().ScreenSize();
    return FitOrthographicSize(fov, static_cast<float>(screen.x), static_cast<float>(screen.y),
                               _camera->Aspect());
}

void LevelManager::FitCamera() {
    if (!_camera) return;
    const float target = TargetOrthographicSize();
    platform::Ref<platform::Camera> camera = _camera;
    SimpleCoroutine::Create(&Object(), true)
        .MoveTowards(
            _camera->OrthographicSize(), target,
            [camera](float size) {
                if (camera) camera->SetOrthographicSize(size);
            },
            {}, CameraFitSpeed);
}

void LevelManager::OnSimulationSpeedChanged() {
    if (_currentMode == Mode::SimulationMode) Engine().Clock().SetTimeScale(GameSettings::SimulationSpeed());
}

void LevelManager::OnShake() {
    if (!GameSettings::EnableShakeFire() || !_gun) return;
    GunAutoSimulator* simulator = _gun->GetComponent<GunAutoSimulator>();
    // A shake lasts several frames: one shot per shake (the rest of it, half a second, is not heard).
    const double now = Engine().Clock().RealTime();
    if (!simulator || simulator->Busy() || now - _lastShakeFire < ShakeQuietTime) return;
    _lastShakeFire = now;
    simulator->FireOnce();
}

void LevelManager::WriteState(nlohmann::json& state) const {
    state["initialized"] = _initialized;
    state["mode"] = ModeName(_currentMode);
    state["gunId"] = GunId();
    state["totalLoadCount"] = _totalLoadCount.Get();
    state["resolveBeforeExit"] = _resolveBeforeExitList.size();
}

void LevelManager::Register(platform::ComponentRegistry& registry) {
    registry.Register<LevelManager>("BuildLevelManager",
                                    [](LevelManager& manager, platform::FieldReader& fields) {
                                        fields.Read("_camera", manager._camera);
                                        fields.Read("_gunPoint", manager._gunPoint);
                                        fields.Read("hint", manager._hint);
                                    });
    SceneEvent::RegisterCall<LevelManager>(
        "ToSimulationMode", [](LevelManager& manager) { manager.SetCurrentMode(Mode::SimulationMode); });
    SceneEvent::RegisterCall<LevelManager>(
        "ToBuildMode", [](LevelManager& manager) { manager.SetCurrentMode(Mode::BuildMode); });
}

} // namespace Build
