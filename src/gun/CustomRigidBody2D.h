#pragma once

#include "gun/IRigid2D.h"
#include "platform/Object.h"

namespace platform {
class Rigidbody2D;
}

// A 2D body as it is: every member passes straight through. Reading a body that is gone is an error.
class CustomRigidBody2D : public IRigid2D {
public:
    explicit CustomRigidBody2D(platform::Rigidbody2D& rigid) : _rigid(rigid) {}

    float angularVelocity() const override;
    void SetAngularVelocity(float degreesPerSecond) override;
    bool isKinematic() const override;
    void SetIsKinematic(bool kinematic) override;
    glm::vec2 velocity() const override;
    void SetVelocity(glm::vec2 velocity) override;

private:
    platform::Rigidbody2D& Body() const;

    platform::Ref<platform::Rigidbody2D> _rigid;
};
