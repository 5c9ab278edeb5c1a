#pragma once

#include <string>

class Gun;
class SimulatorStage;

// The gun the player handles: the build scene's once it stands there, else the plain simulator's. A bench
// display names its simulator stage in content, or finds the scene's gun this way.
class BenchGun {
public:
    // The gun of `stage` when given, else of the build scene or the scene's simulator stage; null when none.
    static ::Gun* Find(const SimulatorStage* stage = nullptr);
    // As Find, only once the gun answers touches.
    static ::Gun* FindReady(const SimulatorStage* stage = nullptr);
    // The bench's line of how to work the gun: from its parts, unless its own line stands in their place
    // or they take nothing.
    static std::string HintLine(const ::Gun& gun);
};
