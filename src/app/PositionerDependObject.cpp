/*
 * Moves this object to the target paired with a listed emitter when that emitter is enabled.
 * OnEnable subscribes to the emitters and OnDisable drops the subscriptions; in between, an event
 * leads to MoveTo, which finds the matching pair.
 */
#include "app/PositionerDependObject.h"

#include "app/EnableEventEmitter.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldReader.h"

void PositionerDependObject::OnEnable() {
    for (auto& entry : _eventEmitterGoAndTargets)
        if (EnableEventEmitter* emitter = entry.eventEmitter.Get())
            _subscriptions.emplace_back(emitter->OnEnableEvent,
                                        [this](platform::SceneObject& shown) { MoveTo(shown); });
    // A part that was already showing may have sent its event before the subscription existed, so
    // the position is settled now. If several are active, the first in the list wins.
    for (auto& entry : _eventEmitterGoAndTargets) {
        EnableEventEmitter* emitter = entry.eventEmitter.Get();
        if (emitter && emitter->Object().ActiveInHierarchy()) {
            MoveTo(emitter->Object());
            break;
        }
    }
}

// Also keeps the next OnEnable from adding a second set of subscriptions beside the old one.
void PositionerDependObject::OnDisable() { _subscriptions.clear(); }

void PositionerDependObject::MoveTo(const platform::SceneObject& emitter) {
    for (auto& entry : _eventEmitterGoAndTargets) {
        EnableEventEmitter* candidate = entry.eventEmitter.Get();
        // Emitters are matched by the identity of their object, and the first match ends the
        // search. Only the position is copied, not rotation or scale.
        if (!candidate || &candidate->Object() != &emitter) continue;
        if (platform::SceneObject* target = entry.targetTransform.Get())
            Transform().SetPosition(target->Transform().Position());
        return;
    }
}

void PositionerDependObject::Register(platform::ComponentRegistry& registry) {
    registry.Register<PositionerDependObject>(
        "PositionerDependObject", [](PositionerDependObject& positioner, platform::FieldReader& fields) {
            fields.ReadRecords("eventEmitterGoAndTargets", positioner._eventEmitterGoAndTargets,
                               [](platform::FieldReader& record, EventEmitterAndTarget& entry) {
                                   record.Require("eventEmitter", entry.eventEmitter);
                                   record.Require("targetTransform", entry.targetTransform);
                               });
        });
}
