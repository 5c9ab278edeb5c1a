#pragma once

#include "gun/BulletProvider.h"

namespace platform {
class ComponentRegistry;
}

// A store that stays in the gun (a shotgun's tube, a launcher's single rocket): each reload adds a fixed
// number of cartridges, and it may start full.
class SimpleBulletProvider : public BulletProvider {
public:
    int MaxReloadableBullet() const override { return _maxReloadableBullet; }
    bool LoadAtStart() const { return _loadAtStart; }

    static void Register(platform::ComponentRegistry& registry);

protected:
    // Fills the store before its first frame when it loads at start.
    void Start() override;

private:
    int _maxReloadableBullet = 0;
    bool _loadAtStart = true;
};
