#pragma once

#include "simulation/GunAutoSimulator.h"

// The AR is loaded by its separate charging handle.
class AmericanRiffleAutoSimulator : public GunAutoSimulator {
public:
    void Load() override;
    static void Register(platform::ComponentRegistry& registry);
};
