#pragma once

#include "simulation/GunAutoSimulator.h"

class M249BoltCarrier;
class M249BulletProviderHolder;

// The belt-fed gun: Load works the open-bolt charging handle back and forward; Reload lifts the feed
// cover, changes the belt and shuts the cover. Reload only with the cover shut, Load only with it not
// fully open.
class M249GunAutoSimulator : public GunAutoSimulator {
public:
    bool CanReload() const override;
    bool CanLoad() const override;
    void Reload() override;
    void Load() override;
    static void Register(platform::ComponentRegistry& registry);

private:
    M249BulletProviderHolder* Cover() const;
    platform::Routine LoadRoutine(M249BoltCarrier* bolt);
    platform::Routine ReloadRoutine(M249BulletProviderHolder* cover);
};
