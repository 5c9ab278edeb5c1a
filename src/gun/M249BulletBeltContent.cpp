/*
 * Reads the reference to the follower of a belt's first element from the scene data and registers
 * the component by its name.
 */
#include "gun/M249BulletBeltContent.h"

#include "app/Follower.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldReader.h"

void M249BulletBeltContent::Register(platform::ComponentRegistry& registry) {
    registry.Register<M249BulletBeltContent>(
        "M249BulletBeltContent", [](M249BulletBeltContent& content, platform::FieldReader& fields) {
            fields.Require("_firstBulletFollower", content._firstBulletFollower);
        });
}
