/*
 * Forwards the planar body interface to a 2D physics body. Every getter and setter goes through
 * Body(), which tests the reference on each call, so writing to a body that is gone throws just as
 * reading does.
 */
#include "gun/CustomRigidBody2D.h"

#include "platform/Error.h"
#include "platform/Rigidbody2D.h"

platform::Rigidbody2D& CustomRigidBody2D::Body() const {
    if (!_rigid) throw platform::Error("The cartridge's 2D body is gone");
    return *_rigid;
}

float CustomRigidBody2D::angularVelocity() const { return Body().AngularVelocity(); }
void CustomRigidBody2D::SetAngularVelocity(float degreesPerSecond) { Body().SetAngularVelocity(degreesPerSecond); }
bool CustomRigidBody2D::isKinematic() const { return Body().IsKinematic(); }
void CustomRigidBody2D::SetIsKinematic(bool kinematic) { Body().SetIsKinematic(kinematic); }
glm::vec2 CustomRigidBody2D::velocity() const { return Body().Velocity(); }
void CustomRigidBody2D::SetVelocity(glm::vec2 velocity) { Body().SetVelocity(velocity); }
