#include "app/SimulatorStage.h"

#include "core/GameSettings.h"
#include "gun/Gun.h"
#include "gun/Trigger.h"
#include "interaction/InputController.h"
#include "platform/ComponentRegistry.h"
#include "platform/Error.h"
#include "platform/FieldReader.h"

#include <nlohmann/json.hpp>

void SimulatorStage::OnEnable() {
    _shake = platform::Subscription(InputController::ShakeDetected(), [this] { OnShake(); });
}

void SimulatorStage::OnDisable() {
    _shake = {};
    _squeezing = false;
}

void SimulatorStage::Start() {
    if (!_gun) throw platform::Error("The simulator stage has no gun");
    _gun->Init();
    StartRoutine(BringUp());
}

platform::Routine SimulatorStage::BringUp() {
    // The parts make their detectors in their first frame; some follow Interaction only from the next time
    // it is set, so it is set after that frame.
    co_await platform::NextFrame{};
    if (!_gun) co_return;
    _gun->SetInteractionProvider(_input.Get());
    _gun->SetInteraction(true);
    _ready = true;
}

void SimulatorStage::OnShake() {
    // A shake lasts several frames: one shot per shake.
    if (!_ready || _squeezing || !GameSettings::EnableShakeFire() || !_gun) return;
    // A finger on the trigger is already working it.
    const ::Trigger* trigger = _gun->Trigger();
    if (!trigger || trigger->IsInInteraction()) return;
    StartRoutine(SqueezeOnce());
}

platform::Routine SimulatorStage::SqueezeOnce() {
    _squeezing = true;
    ::Trigger* trigger = _gun ? _gun->Trigger() : nullptr;
    if (trigger) {
        trigger->SetLockTransition(true);
        trigger->SetNormalized(1);
    }
    // Real time: the held trigger may slow the game down.
    co_await platform::RealSeconds{0.15f};
    // Let go unless a finger took the trigger meanwhile: then it lets go when the finger does.
    if (_gun && (trigger = _gun->Trigger()) && !trigger->IsInInteraction()) trigger->SetLockTransition(false);
    co_await platform::RealSeconds{0.35f};
    _squeezing = false;
}

void SimulatorStage::WriteState(nlohmann::json& state) const {
    Component::WriteState(state);
    state["Ready"] = _ready;
}

void SimulatorStage::Register(platform::ComponentRegistry& registry) {
    registry.Register<SimulatorStage>("SimulatorStage",
                                      [](SimulatorStage& stage, platform::FieldReader& fields) {
                                          fields.Require("gun", stage._gun);
                                          fields.Require("input", stage._input);
                                      });
}
