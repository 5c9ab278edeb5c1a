#pragma once

#include "builder/BuildMode.h"
#include "core/ClassWide.h"
#include "core/IInitializable.h"
#include "core/InterfaceRef.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Object.h"
#include "platform/ObjectTemplate.h"
#include "platform/Routine.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Camera;
class ComponentRegistry;
class SceneObject;
class TextRenderer;
} // namespace platform

class GunDetails;
class GunDetailsTask;
class Gun;
class IResolve;

namespace Build {

// The build scene's controller: builds the gun the main menu chose at the gun point, readies it, fits the
// camera to it and owns the scene's mode: the simulator (the gun answers touches) or the builder (the
// gun's builder is active). A mode change asked for while the gun's parts move is dropped. Panels that
// must finish something before the scene is left register here. Content:
// The bench's hint line, when given, tells how to work the gun. Content:
//   {"type": "BuildLevelManager", "_camera": "@/Main Camera:Camera", "_gunPoint": "@/GunPoint",
//    "hint": "@/Backdrop/Hint:TextRenderer"}
class LevelManager : public platform::Component, public IInitializable<> {
public:
    // The orthographic size grows towards the fitted one at this many units per second.
    static constexpr float CameraFitSpeed = 20;
    // Real seconds after a shake's shot in which the same shake fires nothing more.
    static constexpr double ShakeQuietTime = 0.5;

    static LevelManager* Instance() { return _instance.Get().Get(); }
    // Build-scene start-ups since the game started.
    static int TotalLoadCount() { return _totalLoadCount.Get(); }
    static platform::Event<Mode>& ModeChanged() { return _modeChanged.Get(); }
    static platform::Event<>& Exitted() { return _exitted.Get(); }

    // The start-up has finished: the gun is ready, the UI initialised and the mode is the simulator's.
    bool Initialized() const override { return _initialized; }
    // Starts the start-up (once; the scene's first frame does it).
    void Init() override;

    Mode CurrentMode() const { return _currentMode; }
    // Ignored while the gun is in a transition or when it is the current mode.
    void SetCurrentMode(Mode mode);

    ::Gun* Gun() const { return _gun.Get(); }
    const platform::ObjectTemplate& GunPrefab() const { return _gunPrefab; }
    // The gun's catalogue id; empty until the gun is there.
    std::string GunId() const;

    // Duplicates are kept; Remove takes the first occurrence.
    void AddToResolveBeforeExit(IResolve* resolve);
    void RemoveFromResolveBeforeExit(IResolve* resolve);
    std::size_t ResolveBeforeExitCount() const { return _resolveBeforeExitList.size(); }
    // Resolves what is registered, last first, then raises Exitted and runs `nextSceneLoader`. An empty
    // loader is a programming error (a platform::Error).
    void Exit(std::function<void()> nextSceneLoader);

    platform::Camera* Camera() const { return _camera.Get(); }
    // The orthographic size the camera is fitted to for the gun on this screen.
    float TargetOrthographicSize() const;
    // The size that frames a gun of this fov on a screen of that many pixels with that aspect.
    static float FitOrthographicSize(float fov, float screenWidth, float screenHeight, float aspect);
    // How much of the screen the gun takes, by the camera's aspect.
    static float AspectFactor(float aspect);

    void WriteState(nlohmann::json& state) const override;
    static void Register(platform::ComponentRegistry& registry);

protected:
    // The gun answers touches only in the simulator, its builder is active only in build mode.
    virtual void OnModeChanged(Mode lastMode, Mode currentMode);
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Start() override;

private:
    platform::Routine StartUp();
    static std::string GunToOpen();
    // Builds the template at the gun point, named for its saved build; false when it cannot be.
    bool PlaceGun(const GunDetailsTask& task);
    void FitCamera();
    void OnSimulationSpeedChanged();
    void OnShake();

    static inline ClassWide<platform::Ref<LevelManager>> _instance;
    static inline ClassWide<int> _totalLoadCount;
    static inline ClassWide<platform::Event<Mode>> _modeChanged;
    static inline ClassWide<platform::Event<>> _exitted;

    platform::Ref<platform::Camera> _camera;
    platform::Ref<platform::SceneObject> _gunPoint;
    platform::Ref<platform::TextRenderer> _hint;
    std::vector<InterfaceRef<IResolve>> _resolveBeforeExitList;
    Mode _currentMode = Mode::None;
    platform::Ref<::Gun> _gun;
    platform::ObjectTemplate _gunPrefab;
    std::shared_ptr<GunDetailsTask> _task;
    bool _initialized = false;
    bool _initStarted = false;
    double _lastShakeFire = -1e9;
    platform::RoutineHandle _startUp;
    platform::RoutineHandle _cameraFit;
    std::vector<platform::Subscription> _subscriptions;
};

} // namespace Build
