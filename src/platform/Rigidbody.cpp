/*
 * Moves a 3D body by stepping its velocity and turning its object, and keeps it in the physics
 * list while enabled. Advance starts from the transform's current place and writes back to it, so
 * moves made by other code between calls carry over.
 */
#include "platform/Rigidbody.h"

#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"
#include "platform/Physics3D.h"

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

namespace platform {

void Rigidbody::Advance(int steps, float step, glm::vec3 gravity) {
    if (_isKinematic) return;
    platform::Transform& transform = Transform();
    glm::vec3 position = transform.Position();
    // The velocity changes before it moves the body in each step, as in the 2D world.
    for (int i = 0; i < steps; ++i) {
        // From rest with gravity -10 and a step of 0.02, two steps give speeds of -0.2 and -0.4
        // and a drop of 0.004 + 0.008 = 0.012.
        if (_useGravity) _velocity += gravity * step;
        position += _velocity * step;
    }
    transform.SetPosition(position);
    const float degreesPerSecond = glm::length(_angularVelocity);
    // Zero spin must skip this, since the length also divides the axis.
    if (degreesPerSecond > 0) {
        // Spin is constant during the call, so one turn covers all steps: 90 degrees per second
        // over 5 steps of 0.02 gives 9 degrees.
        const float turn = glm::radians(degreesPerSecond) * step * static_cast<float>(steps);
        transform.SetRotation(glm::angleAxis(turn, _angularVelocity / degreesPerSecond) * transform.Rotation());
    }
}

void Rigidbody::OnEnable() {
    if (!_listed) Engine().Physics3D()._bodies.Add(*this);
    _listed = true;
}

void Rigidbody::OnDisable() {
    if (_listed) Engine().Physics3D()._bodies.Remove(*this);
    _listed = false;
}

void Rigidbody::WriteState(nlohmann::json& state) const {
    Component::WriteState(state);
    state["velocity"] = {_velocity.x, _velocity.y, _velocity.z};
    state["angularVelocity"] = {_angularVelocity.x, _angularVelocity.y, _angularVelocity.z};
    state["isKinematic"] = _isKinematic;
    state["useGravity"] = _useGravity;
}

void Rigidbody::Register(ComponentRegistry& registry) {
    registry.Register<Rigidbody>("Rigidbody", [](Rigidbody& body, FieldReader& fields) {
        fields.Read("isKinematic", body._isKinematic);
        fields.Read("useGravity", body._useGravity);
        fields.Read("velocity", body._velocity);
        fields.Read("angularVelocity", body._angularVelocity);
    });
}

} // namespace platform
