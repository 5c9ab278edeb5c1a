#pragma once

#include "gun/IRigid2D.h"
#include "platform/Object.h"

namespace platform {
class Rigidbody;
}

// A 3D body seen in the screen's plane: the velocity's x and y (written with z = 0), and a spin about the
// world z axis (read as the length of the whole angular velocity).
class CustomRigidBody3D : public IRigid2D {
public:
    explicit CustomRigidBody3D(platform::Rigidbody& rigid) : _rigid(rigid) {}

    float angularVelocity() const override;
    void SetAngularVelocity(float degreesPerSecond) override;
    bool isKinematic() const override;
    void SetIsKinematic(bool kinematic) override;
    glm::vec2 velocity() const override;
    void SetVelocity(glm::vec2 velocity) override;

private:
    platform::Rigidbody& Body() const;

    platform::Ref<platform::Rigidbody> _rigid;
};
