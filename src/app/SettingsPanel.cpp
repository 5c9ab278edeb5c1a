#include "app/SettingsPanel.h"

#include "app/PopUpPanel.h"
#include "app/SharedUIManager.h"
#include "core/GameSettings.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"
#include "platform/Input.h"
#include "platform/ui/Controls.h"
#include "platform/ui/RectTransform.h"

#include <nlohmann/json.hpp>

void SettingsPanel::Awake() {
    if (auto* slider = _simulationSpeedSlider.Get())
        _controls.emplace_back(slider->ValueChanged,
                               [this](float value) { OnSimulationSliderValueChanged(value); });
    if (auto* toggle = _vibrationToggle.Get())
        _controls.emplace_back(toggle->ValueChanged, [this](bool on) { OnVibrationToggleChanged(on); });
    if (auto* toggle = _shakeToggle.Get())
        _controls.emplace_back(toggle->ValueChanged, [this](bool on) { OnShakeToggleChanged(on); });
    if (auto* toggle = _smokeToggle.Get())
        _controls.emplace_back(toggle->ValueChanged, [this](bool on) { OnSmokeToggleChanged(on); });
}

void SettingsPanel::Show(bool animate, std::function<void()> completed) {
    ShowHidable::Show(animate, std::move(completed));
    // The controls show what is stored without writing it back.
    if (auto* slider = _simulationSpeedSlider.Get())
        slider->SetValueWithoutNotify(GameSettings::NormalizedSimulationSpeed());
    if (auto* toggle = _vibrationToggle.Get()) toggle->SetIsOnWithoutNotify(GameSettings::EnableVibration());
    if (auto* toggle = _shakeToggle.Get()) toggle->SetIsOnWithoutNotify(GameSettings::EnableShakeFire());
    if (auto* toggle = _smokeToggle.Get()) toggle->SetIsOnWithoutNotify(GameSettings::EnableSmoke());
}

void SettingsPanel::Update() {
    if (CurrentShowState() != ShowState::Show || !Engine().Input().BackPressed()) return;
    // The pop-up on top takes the back key for itself.
    if (::PopUpPanel* popUp = SharedUIManager::PopUpPanel(); popUp && popUp->Showing()) return;
    Hide(true, nullptr);
}

void SettingsPanel::OnSimulationSliderValueChanged(float value) {
    GameSettings::SetNormalizedSimulationSpeed(value);
}
void SettingsPanel::OnVibrationToggleChanged(bool on) { GameSettings::SetEnableVibration(on); }
void SettingsPanel::OnSmokeToggleChanged(bool on) { GameSettings::SetEnableSmoke(on); }
void SettingsPanel::OnShakeToggleChanged(bool on) { GameSettings::SetEnableShakeFire(on); }

void SettingsPanel::WriteState(nlohmann::json& state) const {
    ShowHidable::WriteState(state);
    state["NormalizedSimulationSpeed"] = GameSettings::NormalizedSimulationSpeed();
    state["SimulationSpeed"] = GameSettings::SimulationSpeed();
    state["EnableVibration"] = GameSettings::EnableVibration();
    state["EnableShakeFire"] = GameSettings::EnableShakeFire();
    state["EnableSmoke"] = GameSettings::EnableSmoke();
}

void SettingsPanel::Register(platform::ComponentRegistry& registry) {
    registry.Register<SettingsPanel>(
        "SettingsPanel", [](SettingsPanel& panel, platform::FieldReader& fields) {
            panel.LoadFields(fields);
            fields.Require("_simulationSpeedSlider", panel._simulationSpeedSlider);
            fields.Require("_vibrationToggle", panel._vibrationToggle);
            fields.Require("_shakeToggle", panel._shakeToggle);
            fields.Require("_smokeToggle", panel._smokeToggle);
        });
}
