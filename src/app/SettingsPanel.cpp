/*
 * Ties a panel's controls to the stored game settings in both directions. Opening the panel copies
 * the stored values into the controls silently; a change by the player goes through a handler to
 * the settings, whose setter reports whether the value was kept. On failure the handler reads the
 * stored value back into the control and asks for a notice. The settings store is the single
 * source of truth, and the panel holds no copy of its own.
 */
#include "app/SettingsPanel.h"

#include "app/PopUpPanel.h"
#include "app/SharedUIManager.h"
#include "core/ClassWide.h"
#include "core/GameSettings.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"
#include "platform/Input.h"
#include "platform/ui/Controls.h"
#include "platform/ui/RectTransform.h"

#include <nlohmann/json.hpp>

namespace {
// Lives outside the panel, so that a panel built later does not repeat a notice already given.
ClassWide<bool> toldCannotSave;
} // namespace

// Handlers are attached once here and not in Show, where every opening would add another set and
// each change would be saved several times. The lambdas capture this, so their subscriptions are
// kept in a member of the panel.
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
    // A screen may lack this switch, in which case nothing is subscribed and the later null checks
    // skip it.
    if (auto* toggle = _roundCountToggle.Get())
        _controls.emplace_back(toggle->ValueChanged, [this](bool on) { OnRoundCountToggleChanged(on); });
}

void SettingsPanel::Show(bool animate, std::function<void()> completed) {
    // Passed on to the base with the caller's callback; the controls are refreshed in the same
    // call, before the next frame can show old values.
    ShowHidable::Show(animate, std::move(completed));
    // The controls show what is stored without writing it back.
    if (auto* slider = _simulationSpeedSlider.Get())
        slider->SetValueWithoutNotify(GameSettings::NormalizedSimulationSpeed());
    if (auto* toggle = _vibrationToggle.Get()) toggle->SetIsOnWithoutNotify(GameSettings::EnableVibration());
    if (auto* toggle = _shakeToggle.Get()) toggle->SetIsOnWithoutNotify(GameSettings::EnableShakeFire());
    if (auto* toggle = _smokeToggle.Get()) toggle->SetIsOnWithoutNotify(GameSettings::EnableSmoke());
    if (auto* toggle = _roundCountToggle.Get()) toggle->SetIsOnWithoutNotify(GameSettings::ShowRoundCount());
}

void SettingsPanel::Update() {
    // The key counts only in the fully shown state, so a press while the panel is in another state
    // does not start a second hide.
    if (CurrentShowState() != ShowState::Show || !Engine().Input().BackPressed()) return;
    // The pop-up on top takes the back key for itself.
    if (::PopUpPanel* popUp = SharedUIManager::PopUpPanel(); popUp && popUp->Showing()) return;
    Hide(true, nullptr);
}

void SettingsPanel::OnSimulationSliderValueChanged(float value) {
    if (GameSettings::SetNormalizedSimulationSpeed(value)) return;
    // Set without notifying, because a notification would enter this handler again and try another
    // save that would likely fail too.
    if (auto* slider = _simulationSpeedSlider.Get())
        slider->SetValueWithoutNotify(GameSettings::NormalizedSimulationSpeed());
    TellSettingsCannotBeSaved();
}

void SettingsPanel::OnVibrationToggleChanged(bool on) {
    // The getter runs only after the setter has refused, so it yields the value still stored and
    // not the one the player tried. The other switches follow the same path.
    if (!GameSettings::SetEnableVibration(on)) ShowStored(_vibrationToggle, GameSettings::EnableVibration());
}
void SettingsPanel::OnSmokeToggleChanged(bool on) {
    if (!GameSettings::SetEnableSmoke(on)) ShowStored(_smokeToggle, GameSettings::EnableSmoke());
}
void SettingsPanel::OnShakeToggleChanged(bool on) {
    if (!GameSettings::SetEnableShakeFire(on)) ShowStored(_shakeToggle, GameSettings::EnableShakeFire());
}
void SettingsPanel::OnRoundCountToggleChanged(bool on) {
    if (!GameSettings::SetShowRoundCount(on)) ShowStored(_roundCountToggle, GameSettings::ShowRoundCount());
}

// After a failed save the control goes back to what is stored, so that it never shows a setting the
// game does not have.
void SettingsPanel::ShowStored(platform::Ref<platform::Toggle>& toggle, bool stored) {
    // The control may be gone, but the player is told of the failed save all the same.
    if (auto* control = toggle.Get()) control->SetIsOnWithoutNotify(stored);
    TellSettingsCannotBeSaved();
}

// Once a run: a folder that cannot be written stays so, and every further change would fail alike.
void SettingsPanel::TellSettingsCannotBeSaved() {
    // A reference, so that setting it below changes the shared flag and not a local copy.
    bool& told = toldCannotSave.Get();
    if (told) return;
    ::PopUpPanel* popUp = SharedUIManager::PopUpPanel();
    // Without a pop-up nobody has been told, so the flag stays false and the next failed save
    // tries again.
    if (!popUp) return;
    told = true;
    popUp->ShowAsInfo("Settings", "Settings cannot be saved", {});
}

void SettingsPanel::WriteState(nlohmann::json& state) const {
    ShowHidable::WriteState(state);
    // Values come from the settings and not from the controls, so the dump is right even if the
    // panel was never opened and its controls were never filled.
    state["NormalizedSimulationSpeed"] = GameSettings::NormalizedSimulationSpeed();
    state["SimulationSpeed"] = GameSettings::SimulationSpeed();
    state["EnableVibration"] = GameSettings::EnableVibration();
    state["EnableShakeFire"] = GameSettings::EnableShakeFire();
    state["EnableSmoke"] = GameSettings::EnableSmoke();
    state["ShowRoundCount"] = GameSettings::ShowRoundCount();
}

void SettingsPanel::Register(platform::ComponentRegistry& registry) {
    registry.Register<SettingsPanel>(
        "SettingsPanel", [](SettingsPanel& panel, platform::FieldReader& fields) {
            // The base class reads its own fields first, from the same record.
            panel.LoadFields(fields);
            fields.Require("_simulationSpeedSlider", panel._simulationSpeedSlider);
            fields.Require("_vibrationToggle", panel._vibrationToggle);
            fields.Require("_shakeToggle", panel._shakeToggle);
            fields.Require("_smokeToggle", panel._smokeToggle);
            // Read rather than Require, so content without this switch still loads; the four
            // controls above must be present.
            fields.Read("_roundCountToggle", panel._roundCountToggle);
        });
}
