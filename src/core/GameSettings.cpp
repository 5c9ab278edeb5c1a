/*
 * Reads and writes the player's settings straight through the current engine's preferences, with
 * no cached copy, so a getter sees what is stored at that moment. The switches share one pair of
 * helpers that map bool to int. The simulation speed is stored as a normalized float, turned into
 * a time scale on reading, and announced through an event when it is written.
 */
#include "core/GameSettings.h"

#include "core/ClassWide.h"
#include "platform/Engine.h"
#include "platform/Preferences.h"

#include <algorithm>

namespace {

// These strings are the stored keys: after renaming one, values saved under the old name are no
// longer found and the default is read.
constexpr const char* NormalizedSimulationSpeedKey = "NormalizedSimulationSpeed";
constexpr const char* EnableShakeFireKey = "EnableShakeFire";
constexpr const char* EnableVibrationKey = "EnableVibration";
constexpr const char* EnableSmokeKey = "EnableSmoke";
constexpr const char* ShowRoundCountKey = "ShowRoundCount";

// The slowest simulation speed, at the bottom of the settings slider.
constexpr float SlowestSimulationSpeed = 0.3f;

platform::Preferences& Prefs() { return platform::Engine::Current().Prefs(); }

bool GetSwitch(const char* key, bool defaultValue) { return Prefs().GetInt(key, defaultValue ? 1 : 0) == 1; }
bool SetSwitch(const char* key, bool enable) { return Prefs().SetInt(key, enable ? 1 : 0); }

ClassWide<platform::Event<float>> simulationSpeedChanged;

} // namespace

float GameSettings::NormalizedSimulationSpeed() { return Prefs().GetFloat(NormalizedSimulationSpeedKey, 1.f); }

bool GameSettings::SetNormalizedSimulationSpeed(float value) {
    // The value is stored and raised unclamped: 1.5 is saved as 1.5, and only SimulationSpeed
    // limits it.
    const bool stored = Prefs().SetFloat(NormalizedSimulationSpeedKey, value);
    // A write that failed leaves the old speed, unless the new one got into the file all the same.
    if (stored || NormalizedSimulationSpeed() == value) SimulationSpeedChanged().Raise(value);
    return stored;
}

float GameSettings::SimulationSpeed() {
    // Clamping keeps the result within 0.3 to 1 whatever is stored; 0.5 gives 0.3 + 0.7 * 0.5 =
    // 0.65.
    const float t = std::clamp(NormalizedSimulationSpeed(), 0.f, 1.f);
    return SlowestSimulationSpeed + (1.f - SlowestSimulationSpeed) * t;
}

bool GameSettings::EnableShakeFire() { return GetSwitch(EnableShakeFireKey, true); }
bool GameSettings::SetEnableShakeFire(bool enable) { return SetSwitch(EnableShakeFireKey, enable); }
bool GameSettings::EnableVibration() { return GetSwitch(EnableVibrationKey, false); }
bool GameSettings::SetEnableVibration(bool enable) { return SetSwitch(EnableVibrationKey, enable); }
bool GameSettings::EnableSmoke() { return GetSwitch(EnableSmokeKey, true); }
bool GameSettings::SetEnableSmoke(bool enable) { return SetSwitch(EnableSmokeKey, enable); }
bool GameSettings::ShowRoundCount() { return GetSwitch(ShowRoundCountKey, true); }
bool GameSettings::SetShowRoundCount(bool show) { return SetSwitch(ShowRoundCountKey, show); }

// The reference holds only until the engine ends, when the event is destroyed; fetch it again in
// the next run.
platform::Event<float>& GameSettings::SimulationSpeedChanged() { return simulationSpeedChanged.Get(); }
