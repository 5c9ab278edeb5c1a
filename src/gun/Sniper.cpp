/*
 * Registers the rifle with a loader that reads the inherited gun fields first, then the safety
 * switch reference that SafetySwitch() hands out.
 */
#include "gun/Sniper.h"

#include "gun/SafetySwitch.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldReader.h"

::SafetySwitch* Sniper::SafetySwitch() const { return _safetySwitch.Get(); }

void Sniper::Register(platform::ComponentRegistry& registry) {
    registry.Register<Sniper>("Sniper", [](Sniper& gun, platform::FieldReader& fields) {
        gun.LoadFields(fields);
        fields.Read("_safetySwitch", gun._safetySwitch);
    });
}
