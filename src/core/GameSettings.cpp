#include "core/GameSettings.h"

#include "core/ClassWide.h"
#include "platform/Engine.h"
#include "platform/Preferences.h"

#include <algorithm>

namespace {

constexpr const char* NormalizedSimulationSpeedKey = "NormalizedSimulationSpeed";
constexpr const char* EnableShakeFireKey = "EnableShakeFire";
constexpr const char* EnableVibrationKey = "EnableVibration";
constexpr const char* EnableSmokeKey = "EnableSmoke";

// The slowest simulation speed, at the bottom of the settings slider.
constexpr float SlowestSimulationSpeed = 0.3f;

platform::Preferences& Prefs() { return platform::Engine::Current().Prefs(); }

bool GetSwitch(const char* key, bool defaultValue) { return Prefs().GetInt(key, defaultValue ? 1 : 0) == 1; }
void SetSwitch(const char* key, bool enable) { Prefs().SetInt(key, enable ? 1 : 0); }

ClassWide<platform::Event<float>> simulationSpeedChanged;

} // namespace

float GameSettings::NormalizedSimulationSpeed() { return Prefs().GetFloat(NormalizedSimulationSpeedKey, 1.f); }

void GameSettings::SetNormalizedSimulationSpeed(float value) {
    Prefs().SetFloat(NormalizedSimulationSpeedKey, value);
    SimulationSpeedChanged().Raise(value);
}

float GameSettings::SimulationSpeed() {
    const float t = std::clamp(NormalizedSimulationSpeed(), 0.f, 1.f);
    return SlowestSimulationSpeed + (1.f - SlowestSimulationSpeed) * t;
}

bool GameSettings::EnableShakeFire() { return GetSwitch(EnableShakeFireKey, true); }
void GameSettings::SetEnableShakeFire(bool enable) { SetSwitch(EnableShakeFireKey, enable); }
bool GameSettings::EnableVibration() { return GetSwitch(EnableVibrationKey, false); }
void GameSettings::SetEnableVibration(bool enable) { SetSwitch(EnableVibrationKey, enable); }
bool GameSettings::EnableSmoke() { return GetSwitch(EnableSmokeKey, true); }
void GameSettings::SetEnableSmoke(bool enable) { SetSwitch(EnableSmokeKey, enable); }

platform::Event<float>& GameSettings::SimulationSpeedChanged() { return simulationSpeedChanged.Get(); }
