#pragma once

#include "simulation/GunAutoSimulator.h"

class SniperBoltCarrier;

// Works the bolt action by hand: handle up, bolt back, bolt home, handle down.
class SniperAutoSimulator : public GunAutoSimulator {
public:
    void Load() override;
    static void Register(platform::ComponentRegistry& registry);

private:
    platform::Routine LoadRoutine(SniperBoltCarrier* bolt);
};
