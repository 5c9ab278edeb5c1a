/*
 * Maps the planar body interface onto a 3D physics body, reaching it through Body(), which throws
 * once the body is gone.
 */
#include "gun/CustomRigidBody3D.h"

#include "platform/Error.h"
#include "platform/Rigidbody.h"

platform::Rigidbody& CustomRigidBody3D::Body() const {
    if (!_rigid) throw platform::Error("The cartridge's 3D body is gone");
    return *_rigid;
}

// A length has no sign, so a spin of -90 about z reads as 90.
float CustomRigidBody3D::angularVelocity() const { return glm::length(Body().AngularVelocity()); }
void CustomRigidBody3D::SetAngularVelocity(float degreesPerSecond) {
    Body().SetAngularVelocity({0, 0, degreesPerSecond});
}
bool CustomRigidBody3D::isKinematic() const { return Body().IsKinematic(); }
void CustomRigidBody3D::SetIsKinematic(bool kinematic) { Body().SetIsKinematic(kinematic); }
// Drops z, so motion towards the viewer does not show.
glm::vec2 CustomRigidBody3D::velocity() const { return glm::vec2(Body().Velocity()); }
void CustomRigidBody3D::SetVelocity(glm::vec2 velocity) { Body().SetVelocity({velocity.x, velocity.y, 0}); }
