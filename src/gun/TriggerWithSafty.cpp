/*
 * Turns a second object, the safety handle, together with the trigger. Init binds the handle's
 * transform to the delta, and SetNormalized then asks that delta for the handle's rotation.
 */
#include "gun/TriggerWithSafty.h"

#include "platform/ComponentRegistry.h"
#include "platform/FieldReader.h"

void TriggerWithSafty::Init() {
    Trigger::Init();
    _safetyHandleDelta.SetTransform(&_safetyHandle->Transform());
}

void TriggerWithSafty::SetNormalized(float value) {
    Trigger::SetNormalized(value);
    // Normalized() is read back after the base call, so the handle follows the value the trigger
    // reports, not the raw argument.
    _safetyHandle->Transform().SetLocalRotation(_safetyHandleDelta.GetLocalRotation(Normalized()));
}

void TriggerWithSafty::Register(platform::ComponentRegistry& registry) {
    registry.Register<TriggerWithSafty>("TriggerWithSafty", [](TriggerWithSafty& trigger, platform::FieldReader& fields) {
        trigger.LoadFields(fields);
        fields.Require("_safetyHandle", trigger._safetyHandle);
        fields.ReadRecord("_safetyHandleDelta", [&trigger](platform::FieldReader& record) {
            trigger._safetyHandleDelta.ReadFields(record);
        });
    });
}
