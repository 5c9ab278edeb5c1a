#pragma once

#include "simulation/GunAutoSimulator.h"

class ShotGunHandleBoltCarrier;

// The pump gun: Load works the forend back and home (a self-loading forend as a standard handle);
// Reload pushes one shell into the tube. Load only with the forend forward.
class ShotGunAutoSimulator : public GunAutoSimulator {
public:
    bool CanLoad() const override;
    void Reload() override;
    void Load() override;
    static void Register(platform::ComponentRegistry& registry);

private:
    platform::Routine PumpRoutine(ShotGunHandleBoltCarrier* pump);
};
