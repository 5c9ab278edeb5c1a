/*
 * Answers the base handle's four policy questions from plain fields, so guns that differ only in
 * these settings can share one class.
 */
#pragma once

#include "gun/SimpleHandleBoltCarrier.h"

namespace platform {
class ComponentRegistry;
}

// A standard handle whose four policies all come with the gun's content.
class SimpleBoltCarrier : public SimpleHandleBoltCarrier {
public:
    bool LockHandleIfNoBullet() const override { return lockHandleIfNoBullet; }
    float LockedNormalizedOfHandle() const override { return lockedNormalizedOfHandle; }
    bool AutoLoadBullet() const override { return autoLoadBullet; }
    bool EjectBulletOnLoadIfLoaded() const override { return ejectBulletOnLoadIfLoaded; }

    static void Register(platform::ComponentRegistry& registry);

protected:
    // These starting values are placeholders until Register's loader overwrites them; all four are
    // required there.
    bool lockHandleIfNoBullet = false;
    float lockedNormalizedOfHandle = 0;
    bool autoLoadBullet = false;
    bool ejectBulletOnLoadIfLoaded = false;
};
