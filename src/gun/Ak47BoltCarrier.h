#pragma once

#include "gun/SimpleHandleBoltCarrier.h"

namespace platform {
class ComponentRegistry;
}

// The AK-type bolt: self-loading, held open on an empty magazine, and racking throws out a live round.
// With the safety lever up (Lock) the bolt cannot travel beyond the lever's notch; a bolt held open
// behind the notch stays where it is until the lever comes off safe.
class Ak47BoltCarrier : public SimpleHandleBoltCarrier {
public:
    bool LockHandleIfNoBullet() const override { return true; }
    float LockedNormalizedOfHandle() const override { return _lockedNormalizedOfHandle; }
    bool AutoLoadBullet() const override { return true; }
    bool EjectBulletOnLoadIfLoaded() const override { return true; }
    // While the gun's safety switch is in Lock: the notch's position, or the held-open position when the
    // bolt rests there behind the notch. Else the base value.
    float MaxNormalized() const override;

    static void Register(platform::ComponentRegistry& registry);

private:
    float _lockedNormalizedOfHandle = 0;
    float _maxNormalizedAtSafetyLock = 0.3f;
};
