#pragma once

#include "persistence/LockDetails.h"

#include <string>

// Identity and unlock terms of every purchasable thing: guns, build parts, colours, textures. Every lock
// and video key of an item is built from its Id.
class IItem {
public:
    virtual ~IItem() = default;

    virtual std::string Id() const = 0;
    // The item's own lock flag. Plain items return their terms' preLocked and ignore writes; the per-gun
    // views compute it.
    virtual bool Locked() const = 0;
    virtual void SetLocked(bool locked) = 0;
    virtual std::string Name() const = 0;
    virtual const ::LockDetails& LockDetails() const = 0;
};
