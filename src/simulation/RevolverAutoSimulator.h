#pragma once

#include "simulation/GunAutoSimulator.h"

class RevolverBulletProviderHolder;

// The revolver: Load taps the cylinder latch so the cylinder swings out; Reload pushes the ejector rod
// when a chamber holds anything and then fills every empty chamber.
class RevolverAutoSimulator : public GunAutoSimulator {
public:
    bool CanReload() const override;
    bool CanLoad() const override;
    bool HasLoad() const override { return true; }
    void Reload() override;
    void Load() override;
    static void Register(platform::ComponentRegistry& registry);

private:
    RevolverBulletProviderHolder* Crane() const;
    platform::Routine ReloadRoutine(RevolverBulletProviderHolder* crane);
};
