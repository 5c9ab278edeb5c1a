#pragma once

#include "core/InterfaceRef.h"

// A store of cartridges that only counts them: a magazine, a tube, a belt, a revolver's cylinder. No
// cartridge object exists while a cartridge sits in a store.
class IBulletProvider {
public:
    virtual ~IBulletProvider() = default;

    // Cartridges available now.
    virtual int CurrentBullets() const = 0;
    // The capacity.
    virtual int MaxBullets() const = 0;
    // The most cartridges one Reload may add now.
    virtual int MaxReloadableBullet() const = 0;
    // Adds cartridges; -1 means as many as allowed.
    virtual void Reload(int bulletsCount) = 0;
    // Removes one cartridge; false when there is none.
    virtual bool TakeBullet() = 0;
};

// A store held by something that does not own it: reads as empty once the store's component is gone.
using BulletProviderRef = InterfaceRef<IBulletProvider>;
