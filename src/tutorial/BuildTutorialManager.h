#pragma once

#include "platform/Object.h"
#include "platform/Routine.h"
#include "tutorial/TutorialManager.h"

#include <functional>
#include <memory>

namespace platform {
class ComponentRegistry;
}

class Tutorial;

namespace Build {

class GunBuildTutorialController;
class GunSimulatorTutorialController;

// The bench's part of the first-run lesson: once the gun is ready, the build lesson (when the scene has
// one) and then the first-shot lesson run one after the other, and only when both are done is the basic
// tutorial recorded as done; leaving half way starts them again on the next visit. A player who said no
// gets none. `runWhenUndecided`: whether a player who was never asked gets the lesson (the build scene
// does; the plain simulator, which --scene opens without the menu's question, does not). Content:
//   {"type": "BuildTutorialManager",
//    "_gunSimulatorTutorialController": "@:GunSimulatorTutorialController",
//    "_gunBuildTutorialController": "@:GunBuildTutorialController", "runWhenUndecided": false}
// Without a build controller (the plain simulator) there is no build lesson unless BuildTutorial is set.
class TutorialManager : public Core::TutorialManager {
public:
    // Makes the build lesson; empty (the plain simulator) or returning null: there is none.
    std::function<std::shared_ptr<Tutorial>()> BuildTutorial;

    GunSimulatorTutorialController* SimulatorTutorialController() const {
        return _gunSimulatorTutorialController.Get();
    }
    // The basic lesson is under way.
    bool RunningBasicTutorial() const { return _running; }

    void WriteState(nlohmann::json& state) const override;
    static void Register(platform::ComponentRegistry& registry);

protected:
    void Start() override;

private:
    platform::Routine RunBasicTutorial();

    platform::Ref<GunSimulatorTutorialController> _gunSimulatorTutorialController;
    platform::Ref<GunBuildTutorialController> _gunBuildTutorialController;
    bool _runWhenUndecided = true;
    bool _running = false;
};

} // namespace Build
