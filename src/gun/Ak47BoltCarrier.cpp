#include "gun/Ak47BoltCarrier.h"

#include "gun/Gun.h"
#include "gun/SafetySwitch.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldReader.h"

#include <algorithm>

float Ak47BoltCarrier::MaxNormalized() const {
    // The part's gun is looked up once and kept; asking for it does not change the carrier.
    ::Gun* gun = const_cast<Ak47BoltCarrier*>(this)->Gun();
    const ::SafetySwitch* safety = gun ? gun->SafetySwitch() : nullptr;
    if (!safety || safety->CurrentSafetyMode() != SafetySwitch::SafetyMode::Lock)
        return BoltCarrier::MaxNormalized();
    // The lever blocks the carrier's travel where the carrier stands: a closed bolt goes no further back
    // than the notch, and a bolt held open on an empty magazine stays open where it rests, neither
    // pulled further back nor pushed forward to the notch. Taking the lever off safe frees it again.
    return std::max(_maxNormalizedAtSafetyLock, RestNormalized());
}

void Ak47BoltCarrier::Register(platform::ComponentRegistry& registry) {
    registry.Register<Ak47BoltCarrier>(
        "Ak47BoltCarrier", [](Ak47BoltCarrier& carrier, platform::FieldReader& fields) {
            carrier.LoadFields(fields);
            fields.Require("_lockedNormalizedOfHandle", carrier._lockedNormalizedOfHandle);
            carrier.RequireHeldOpenPosition(fields, "_lockedNormalizedOfHandle",
                                            carrier._lockedNormalizedOfHandle);
            fields.Read("_maxNormalizedAtSafetyLock", carrier._maxNormalizedAtSafetyLock);
            if (carrier._maxNormalizedAtSafetyLock < 0 || carrier._maxNormalizedAtSafetyLock > 1)
                fields.Fail("_maxNormalizedAtSafetyLock", "must lie in [0, 1]");
        });
}
