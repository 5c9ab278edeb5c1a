#include "app/SimulatorStage.h"

#include "gun/Gun.h"
#include "interaction/InputController.h"
#include "platform/ComponentRegistry.h"
#include "platform/Error.h"
#include "platform/FieldReader.h"

#include <nlohmann/json.hpp>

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
