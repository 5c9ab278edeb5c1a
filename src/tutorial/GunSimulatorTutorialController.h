#pragma once

#include "gun/ShootFailReason.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Object.h"
#include "platform/Routine.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform {
class ComponentRegistry;
}

class Gun;
class GunPart;
class SimpleTutorial;
class SimulatorStage;
namespace Core {
class TutorialManager;
}

namespace Build {

class SimulateModePanelScript;

// Teaches the gun on the bench: the first-shot lesson (ready the gun, pull the trigger) and, for the rest
// of the game's life, one hint for each kind of refused shot the first time it happens (no cartridges, none
// chambered, the safety on), each shown until the player has done it once. A step switches off every
// control but the part to work and shows the hand on it. The gun comes from the simulator's bench
// (`stage`) or from Init. A refused shot while one of `blockingPanels` (or the shared pop-up) is open shows
// no hint: it comes at a later refusal. Content:
//   {"type": "GunSimulatorTutorialController", "stage": "@/Stage:SimulatorStage",
//    "simulatePanel": "@/SimulatePanel:SimulateModePanelScript", "blockingPanels": ["@/Hud/Settings"]}
class GunSimulatorTutorialController : public platform::Component {
public:
    static constexpr const char* HasReloadTutorialCompleteKey = "HasReloadTutorialComplete";
    static constexpr const char* HasLoadTutorialCompleteKey = "HasLoadTutorialComplete";
    static constexpr const char* HasSafetySwitchTutorialCompleteKey = "HasSafetySwitchTutorialComplete";
    static constexpr float TriggerGestureDistance = 0.5f;
    static constexpr float GestureDistance = 2.f;

    static bool HasReloadTutorialComplete();
    static bool HasLoadTutorialComplete();
    static bool HasSafetySwitchTutorialComplete();

    ::Gun* Gun() const { return _gun.Get(); }
    // The bench's gun once it answers touches, or the one given to Init.
    ::Gun* ReadyGun() const;
    Core::TutorialManager* TutorialManager() const;

    // Watches `gun`'s refused shots from now on.
    void Init(::Gun* gun);

    // Each returns null (and logs why) when this gun has nothing of the kind.
    std::shared_ptr<SimpleTutorial> ShootTutorial();
    std::shared_ptr<SimpleTutorial> ReloadTutorial();
    std::shared_ptr<SimpleTutorial> LoadTutorial();
    std::shared_ptr<SimpleTutorial> SafetySwitchTutorial();

    // Switches off every control but `part`, and shows the hand working it.
    void HighLightAndShowGesture(GunPart& part);
    void ClearHighlights();
    // A step of this controller is waiting for the player.
    bool Teaching() const { return _teaching > 0; }

    static platform::Routine WaitUntil(std::function<bool()> condition, std::function<void()> completed);

    void WriteState(nlohmann::json& state) const override;
    static void Register(platform::ComponentRegistry& registry);

protected:
    void Start() override;
    void Update() override;

private:
    struct Gesture {
        glm::vec3 position{0.f};
        glm::vec3 direction{0.f};
        bool tap = false;
        float distance = GestureDistance;
    };
    Gesture GestureFor(GunPart& part) const;
    void OnShootAttemptFailed(::Gun* gun, const std::vector<ShootFailReason>& reasons);
    bool PanelOpen() const;
    SimulateModePanelScript* SimulatePanel() const;
    // A hint's two waits: the gun at rest, then the highlight until `done`; then the key and the clear.
    std::shared_ptr<SimpleTutorial> Hint(GunPart& part, std::function<bool()> done, const char* key);
    platform::Routine HintSteps(platform::Ref<GunPart> part, std::function<bool()> done, const char* key,
                                std::function<void()> finish);
    platform::Routine ShootSteps(std::function<void()> finish);

    platform::Ref<SimulatorStage> _stage;
    platform::Ref<SimulateModePanelScript> _simulatePanel;
    std::vector<platform::Ref<platform::SceneObject>> _blockingPanels;
    platform::Ref<::Gun> _gun;
    platform::Subscription _shootAttemptFailed;
    bool _started = false;
    int _teaching = 0;
};

} // namespace Build
