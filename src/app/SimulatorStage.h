#pragma once

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Routine.h"

namespace platform {
class ComponentRegistry;
}

class Gun;
class InputController;

// Puts a gun to work in the plain simulator scene: readies the gun, then, once its parts have had their
// first frame, hands it the scene's input controller and lets the player touch it.
class SimulatorStage : public platform::Component {
public:
    ::Gun* Gun() const { return _gun.Get(); }
    // The gun answers touches.
    bool Ready() const { return _ready; }

    void WriteState(nlohmann::json& state) const override;
    static void Register(platform::ComponentRegistry& registry);

protected:
    void Start() override;

private:
    platform::Routine BringUp();

    platform::Ref<::Gun> _gun;
    platform::Ref<InputController> _input;
    bool _ready = false;
};
