#include "tutorial/BuildTutorialManager.h"

#include "gun/Gun.h"
#include "persistence/ResourceManager.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldReader.h"
#include "tutorial/GunBuildTutorialController.h"
#include "tutorial/GunSimulatorTutorialController.h"
#include "tutorial/Tutorial.h"

#include <nlohmann/json.hpp>

namespace Build {

void TutorialManager::Start() {
    if (HasUserDecidedAboutTutorial() ? !AllowTutorial() : !_runWhenUndecided) return;
    if (!BuildTutorial && _gunBuildTutorialController)
        BuildTutorial = [controller = _gunBuildTutorialController]() -> std::shared_ptr<Tutorial> {
            return controller ? controller->BuildTutorial() : nullptr;
        };
    StartRoutine(RunBasicTutorial());
}

platform::Routine TutorialManager::RunBasicTutorial() {
    GunSimulatorTutorialController* controller = _gunSimulatorTutorialController.Get();
    if (!controller) co_return;
    co_await platform::Until{[controller] { return controller->ReadyGun() != nullptr; }};
    if (ResourceManager::IsBasicTutorialCompleted()) co_return;
    if (controller->Gun() != controller->ReadyGun()) controller->Init(controller->ReadyGun());
    _running = true;
    if (BuildTutorial)
        if (const std::shared_ptr<Tutorial> build = BuildTutorial()) co_await build->AsExecuteEnumerator();
    co_await controller->ShootTutorial()->AsExecuteEnumerator();
    ResourceManager::SetIsBasicTutorialCompleted(true);
    _running = false;
}

void TutorialManager::WriteState(nlohmann::json& state) const {
    Core::TutorialManager::WriteState(state);
    state["RunningBasicTutorial"] = _running;
}

void TutorialManager::Register(platform::ComponentRegistry& registry) {
    registry.Register<TutorialManager>(
        "BuildTutorialManager", [](TutorialManager& manager, platform::FieldReader& fields) {
            fields.Require("_gunSimulatorTutorialController", manager._gunSimulatorTutorialController);
            fields.Read("_gunBuildTutorialController", manager._gunBuildTutorialController);
            fields.Read("runWhenUndecided", manager._runWhenUndecided);
        });
}

} // namespace Build
