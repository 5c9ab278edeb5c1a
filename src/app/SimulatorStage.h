#pragma once

#include "core/ClassWide.h"
#include "menu/GunsScriptable.h"
#include "menu/IGunDetailsTask.h"
#include "platform/Component.h"
#include "platform/Error.h"
#include "platform/Event.h"
#include "platform/Object.h"
#include "platform/Routine.h"

#include <glm/glm.hpp>
#include <optional>
#include <string>

namespace platform {
class Button;
class ComponentRegistry;
class Engine;
class TextRenderer;
} // namespace platform

class Gun;
class InputController;

// A gun id that the catalogue does not have (from --gun): names the id and the ids there are.
class UnknownGunError : public platform::Error {
public:
    using platform::Error::Error;
};

// Puts a gun of the catalogue to work in the plain simulator scene: builds it from its template on the
// bench, readies it, then, once its parts have had their first frame, hands it the scene's input
// controller and lets the player touch it. The previous and next arrows swap it for the neighbouring
// unlocked gun of the catalogue. A shake of the device squeezes the trigger once while the shake-to-fire
// setting is on. Content:
//   {"type": "SimulatorStage", "input": "@/Input:InputController", "benchPosition": [-1, 1, 0],
//    "hint": "@/Backdrop/Hint:TextRenderer", "previousButton": "@/Hud/PreviousGun:Button",
//    "nextButton": "@/Hud/NextGun:Button"}
class SimulatorStage : public platform::Component {
public:
    // The gun the simulator opens with from now on in this run (--gun); empty: the catalogue's first.
    static void ChooseGun(std::string gunId) { _chosenGun.Get() = std::move(gunId); }
    static const std::string& ChosenGun() { return _chosenGun.Get(); }
    // Fails with an UnknownGunError unless the catalogue holds the gun, and with a ContentError when the
    // catalogue is bad.
    static void RequireGun(platform::Engine& engine, const std::string& gunId);

    // The scene's stage; null when the scene has none.
    static SimulatorStage* Instance() { return _instance.Get().Get(); }

    ::Gun* Gun() const { return _gun.Get(); }
    const ::GunDetails* GunDetails() const { return _details.get(); }
    // The gun answers touches.
    bool Ready() const { return _ready; }
    // Why the gun on the bench could not be built (its content is bad); empty when it stands there.
    const std::string& GunError() const { return _gunError; }

    // Swap the gun on the bench for the catalogue's previous or next one the player has unlocked (around
    // the ends); with no other such gun the bench keeps its own.
    void PreviousGun() { Page(-1); }
    void NextGun() { Page(1); }
    // Puts the catalogue's gun at `index` (modulo the catalogue's size) on the bench in place of the
    // one there; the old one goes at once, whatever its parts were doing.
    void ShowGun(std::size_t index);

    void WriteState(nlohmann::json& state) const override;
    static void Register(platform::ComponentRegistry& registry);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Start() override;

private:
    void Page(int step);
    // Asks GunsManager for the gun at _index and puts it on the bench once its template is there.
    void RequestGun();
    platform::Routine WaitForGun();
    // Builds the loaded gun on the bench with its hint, or says why it cannot be.
    void PlaceGun();
    void BuildGunObject();
    void ShowError(const std::string& message);
    void ClearGun();
    // Initialises the gun and lets BringUp hand it the input.
    void ReadyGun();
    platform::Routine BringUp();
    // The bench's line of how to work the gun that stands there.
    void ShowHint();
    void OnShake();
    // Pulls the trigger once and lets it go: by the gun's auto simulator (FireOnce) when it has one, else
    // by setting the blade as a finger would.
    platform::Routine SqueezeOnce();

    static inline ClassWide<std::string> _chosenGun;
    static inline ClassWide<platform::Ref<SimulatorStage>> _instance;

    std::optional<GunsScriptable> _catalogue;
    std::size_t _index = 0;
    glm::vec3 _benchPosition{0.f};
    std::shared_ptr<const ::GunDetails> _details;
    std::shared_ptr<GunDetailsTask> _task;
    std::string _gunError;
    platform::Ref<platform::SceneObject> _gunObject;
    platform::Ref<::Gun> _gun;
    platform::Ref<InputController> _input;
    platform::Ref<platform::TextRenderer> _hint;
    platform::Ref<platform::Button> _previousButton;
    platform::Ref<platform::Button> _nextButton;
    bool _ready = false;
    bool _started = false;
    bool _squeezing = false;
    platform::RoutineHandle _bringUp;
    platform::RoutineHandle _waitForGun;
    platform::RoutineHandle _squeeze;
    platform::Subscription _shake;
    platform::Subscription _previousClick;
    platform::Subscription _nextClick;
};
