#pragma once

namespace platform {
class FieldReader;
}

// The unlock terms of a purchasable item, configured with the item.
struct LockDetails {
    bool preLocked = false;       // the item starts locked and must be unlocked
    int coins = 1000;             // price in coins
    bool hasVideoUnLock = false;  // unlocked by watching rewarded videos instead of paying coins
    int unLockVideoCount = 0;     // number of rewarded videos needed
};

// Reads the terms from content: {"preLocked": true, "coins": 500, "hasVideoUnLock": false, "unLockVideoCount": 0};
// absent fields keep their defaults.
void ReadLockDetails(platform::FieldReader& fields, LockDetails& details);
