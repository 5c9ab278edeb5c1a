#pragma once

#include "simulation/GunAutoSimulator.h"

// The AK's bolt cannot be racked past the selector's notch while the selector is on safe.
class Ak47GunAutoSimulator : public GunAutoSimulator {
public:
    bool CanLoad() const override;
    static void Register(platform::ComponentRegistry& registry);
};
