/*
 * Places the object at its target's position plus the offset, at start and on each update; without
 * a target the object stays where it is.
 */
#include "app/Follower.h"

#include "platform/ComponentRegistry.h"
#include "platform/FieldReader.h"

void Follower::Follow() {
    if (platform::SceneObject* target = _targetTransform.Get())
        Transform().SetPosition(target->Transform().Position() + _offset);
}

void Follower::Register(platform::ComponentRegistry& registry) {
    registry.Register<Follower>("Follower", [](Follower& follower, platform::FieldReader& fields) {
        fields.Read("_targetTransform", follower._targetTransform);
        fields.Read("_offset", follower._offset);
    });
}
