#pragma once

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Object.h"
#include "platform/Routine.h"

namespace platform {
class ComponentRegistry;
}

class Gun;
class InputController;

// Puts a gun to work in the plain simulator scene: readies the gun, then, once its parts have had their
// first frame, hands it the scene's input controller and lets the player touch it. A shake of the device
// squeezes the trigger once while the shake-to-fire setting is on.
class SimulatorStage : public platform::Component {
public:
    ::Gun* Gun() const { return _gun.Get(); }
    // The gun answers touches.
    bool Ready() const { return _ready; }

    void WriteState(nlohmann::json& state) const override;
    static void Register(platform::ComponentRegistry& registry);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    platform::Routine BringUp();
    void OnShake();
    // Pulls the trigger through as a finger would and lets it go.
    platform::Routine SqueezeOnce();

    platform::Ref<::Gun> _gun;
    platform::Ref<InputController> _input;
    bool _ready = false;
    bool _squeezing = false;
    platform::Subscription _shake;
};
