#pragma once

#include "app/ShowHidable.h"

namespace platform {
class Slider;
class Toggle;
} // namespace platform

// The player's settings: a slider for the simulation speed and switches for vibration, shake-to-fire,
// smoke and (where the screen has one) the round count. Each control writes its setting the moment it changes; when that cannot be saved, the control
// goes back to the stored value and the player is told, once a run. The back key closes the open panel
// unless the shared pop-up is on top of it. Content:
//   {"type": "SettingsPanel", "anim": "@:Animator", "_simulationSpeedSlider": "@Speed:Slider",
//    "_vibrationToggle": "@Vibration:Toggle", "_shakeToggle": "@Shake:Toggle", "_smokeToggle":
//    "@Smoke:Toggle", "_roundCountToggle": "@Rounds:Toggle"}   (the last one optional)
class SettingsPanel : public ShowHidable {
public:
    // Shows the panel with the controls set to the stored settings.
    void Show(bool animate, std::function<void()> completed) override;

    void OnSimulationSliderValueChanged(float value);
    void OnVibrationToggleChanged(bool on);
    void OnSmokeToggleChanged(bool on);
    void OnShakeToggleChanged(bool on);
    void OnRoundCountToggleChanged(bool on);

    void WriteState(nlohmann::json& state) const override;
    static void Register(platform::ComponentRegistry& registry);

protected:
    void Awake() override;
    void Update() override;

private:
    void ShowStored(platform::Ref<platform::Toggle>& toggle, bool stored);
    void TellSettingsCannotBeSaved();

    platform::Ref<platform::Slider> _simulationSpeedSlider;
    platform::Ref<platform::Toggle> _vibrationToggle;
    platform::Ref<platform::Toggle> _shakeToggle;
    platform::Ref<platform::Toggle> _smokeToggle;
    platform::Ref<platform::Toggle> _roundCountToggle;
    std::vector<platform::Subscription> _controls;
};
