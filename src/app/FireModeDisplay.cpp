#include "app/FireModeDisplay.h"

#include "app/BenchGun.h"
#include "app/SimulatorStage.h"
#include "gun/Gun.h"
#include "gun/SafetySwitch.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldReader.h"
#include "platform/SceneObject.h"
#include "platform/ui/UiText.h"

#include <nlohmann/json.hpp>

std::string FireModeDisplay::ModeWord(const Gun& gun) {
    const ::SafetySwitch* selector = gun.SafetySwitch();
    if (!selector) return "";
    switch (selector->CurrentSafetyMode()) {
    case SafetySwitch::SafetyMode::Lock: return "SAFE";
    case SafetySwitch::SafetyMode::Continues: return "AUTO";
    case SafetySwitch::SafetyMode::Single: return "SEMI";
    }
    // A mode outside the three cases ends here and is treated like a missing selector.
    return "";
}

void FireModeDisplay::Update() {
    const ::Gun* gun = BenchGun::Find(_stage.Get());
    const std::string word = gun ? ModeWord(*gun) : "";
    if (word == _shown) return;
    _shown = word;
    if (auto* label = _label.Get()) {
        label->SetText(word);
        // Safe reads at once as "will not fire".
        label->SetColor(word == "SAFE" ? glm::vec4(0.55f, 0.85f, 0.55f, 1.f)
                                       : glm::vec4(0.95f, 0.71f, 0.24f, 1.f));
    }
    if (auto* panel = _panel.Get()) panel->SetActive(!word.empty());
}

void FireModeDisplay::WriteState(nlohmann::json& state) const {
    Component::WriteState(state);
    state["Mode"] = _shown;
}

void FireModeDisplay::Register(platform::ComponentRegistry& registry) {
    registry.Register<FireModeDisplay>("FireModeDisplay",
                                       [](FireModeDisplay& display, platform::FieldReader& fields) {
                                           fields.Read("stage", display._stage);
                                           fields.Require("panel", display._panel);
                                           fields.Require("label", display._label);
                                       });
}
