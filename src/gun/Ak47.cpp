/*
 * Gives the rifle its fire selector, filled from a field of its own after the fields loaded by
 * LoadFields.
 */
#include "gun/Ak47.h"

#include "gun/SafetySwitch.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldReader.h"

::SafetySwitch* Ak47::SafetySwitch() const { return _safetySwitch.Get(); }

void Ak47::Register(platform::ComponentRegistry& registry) {
    registry.Register<Ak47>("Ak47", [](Ak47& gun, platform::FieldReader& fields) {
        gun.LoadFields(fields);
        fields.Read("_safetySwitch", gun._safetySwitch);
    });
}
