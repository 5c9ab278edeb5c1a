#pragma once

#include "platform/Event.h"

// The player's settings, kept in the preferences store. A switch is stored as the int 1 or 0 and reads
// on only when the stored int is 1; a key never written reads its default. A setter returns whether the
// value is saved; when it is not, the setting keeps what is stored.
class GameSettings {
public:
    // 0..1, default 1. Writing it raises SimulationSpeedChanged with the new value (nothing when it could
    // not be stored).
    static float NormalizedSimulationSpeed();
    static bool SetNormalizedSimulationSpeed(float value);
    // The time scale while the trigger is held: 0.3 at the slowest setting, 1 at the fastest.
    static float SimulationSpeed();

    // A device shake fires the gun. Default on.
    static bool EnableShakeFire();
    static bool SetEnableShakeFire(bool enable);
    // Vibrate on each shot. Default off.
    static bool EnableVibration();
    static bool SetEnableVibration(bool enable);
    // Muzzle smoke on each shot. Default on.
    static bool EnableSmoke();
    static bool SetEnableSmoke(bool enable);
    // The round count on the simulator's screen. Default on.
    static bool ShowRoundCount();
    static bool SetShowRoundCount(bool show);

    // Class-wide; its subscribers are dropped when the engine ends.
    static platform::Event<float>& SimulationSpeedChanged();
};
