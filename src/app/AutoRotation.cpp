/*
 * Turns an object a little each frame in proportion to the frame's time, so its speed does not
 * hang on the frame rate.
 */
#include "app/AutoRotation.h"

#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"

#include <glm/gtc/quaternion.hpp>

void AutoRotation::Update() {
    // Negative turns clockwise: a speed of 50 over a 0.02 second frame gives -1 degree.
    const float degrees = -_speed * Engine().Clock().DeltaTime();
    const glm::quat turn = glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1));
    Transform().SetLocalRotation(Transform().LocalRotation() * turn);
}

void AutoRotation::Register(platform::ComponentRegistry& registry) {
    registry.Register<AutoRotation>("AutoRotation",
                                    [](AutoRotation& rotation, platform::FieldReader& fields) {
                                        fields.Read("_speed", rotation._speed);
                                    });
}
