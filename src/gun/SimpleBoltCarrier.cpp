/*
 * Reads the standard handle's shared fields, then its four policies, each of them required, so a
 * gun cannot fall back silently on the defaults in the class.
 */
#include "gun/SimpleBoltCarrier.h"

#include "platform/ComponentRegistry.h"
#include "platform/FieldReader.h"

void SimpleBoltCarrier::Register(platform::ComponentRegistry& registry) {
    registry.Register<SimpleBoltCarrier>("SimpleBoltCarrier", [](SimpleBoltCarrier& carrier,
                                                                 platform::FieldReader& fields) {
        carrier.LoadFields(fields);
        fields.Require("lockHandleIfNoBullet", carrier.lockHandleIfNoBullet);
        fields.Require("lockedNormalizedOfHandle", carrier.lockedNormalizedOfHandle);
        // Checks the value just read, so it must stay after that Require.
        carrier.RequireHeldOpenPosition(fields, "lockedNormalizedOfHandle", carrier.lockedNormalizedOfHandle);
        fields.Require("autoLoadBullet", carrier.autoLoadBullet);
        fields.Require("ejectBulletOnLoadIfLoaded", carrier.ejectBulletOnLoadIfLoaded);
    });
}
