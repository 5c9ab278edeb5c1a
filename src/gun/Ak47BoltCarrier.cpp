#include "gun/Ak47BoltCarrier.h"

#include "gun/Gun.h"
#include "gun/SafetySwitch.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldReader.h"

float Ak47BoltCarrier::MaxNormalized() const {
    // The part's gun is looked up once and kept; asking for it does not change the carrier.
    ::Gun* gun = const_cast<Ak47BoltCarrier*>(this)->Gun();
    const ::SafetySwitch* safety = gun ? gun->SafetySwitch() : nullptr;
    if (safety && safety->CurrentSafetyMode() == SafetySwitch::SafetyMode::Lock) return _maxNormalizedAtSafetyLock;
    return BoltCarrier::MaxNormalized();
}

void Ak47BoltCarrier::Register(platform::ComponentRegistry& registry) {
    registry.Register<Ak47BoltCarrier>("Ak47BoltCarrier", [](Ak47BoltCarrier& carrier, platform::FieldReader& fields) {
        carrier.LoadFields(fields);
        fields.Require("_lockedNormalizedOfHandle", carrier._lockedNormalizedOfHandle);
        fields.Read("_maxNormalizedAtSafetyLock", carrier._maxNormalizedAtSafetyLock);
        if (carrier._maxNormalizedAtSafetyLock < 0 || carrier._maxNormalizedAtSafetyLock > 1)
            fields.Fail("_maxNormalizedAtSafetyLock", "must lie in [0, 1]");
    });
}
