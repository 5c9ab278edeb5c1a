#pragma once

#include "simulation/GunAutoSimulator.h"

class RPGGun;

// The launcher: it fires only with the hammer cocked, reloads by its own scripted sequence once the tube
// is empty, and offers the hammer as an extra button.
class RPGGunAutoSimulator : public GunAutoSimulator {
public:
    bool CanFire() const override;
    bool CanReload() const override;
    std::vector<GunAction> OtherActions() override;
    void Reload() override;
    static void Register(platform::ComponentRegistry& registry);

private:
    RPGGun* Launcher() const;
};
