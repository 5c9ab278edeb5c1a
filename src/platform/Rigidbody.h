#pragma once

#include "platform/Component.h"

#include <glm/glm.hpp>

namespace platform {

class ComponentRegistry;

// A 3D body: while dynamic its object flies with its velocity, falls with the world's gravity (when it
// uses gravity) and spins with its angular velocity, in the engine's fixed physics steps; the object's
// transform follows it, and code that moves the transform moves the body. While kinematic the body holds
// where its object is put and its velocities move nothing. Bodies do not collide; 3D colliders on the
// object go where it goes. Content:
//   {"type": "Rigidbody", "isKinematic": false, "useGravity": true, "velocity": [x, y, z],
//    "angularVelocity": [x, y, z]}
class Rigidbody : public Component {
public:
    // World units per second.
    glm::vec3 Velocity() const { return _velocity; }
    void SetVelocity(glm::vec3 velocity) { _velocity = velocity; }
    // Degrees per second about the world axes (the same unit as the 2D body's spin).
    glm::vec3 AngularVelocity() const { return _angularVelocity; }
    void SetAngularVelocity(glm::vec3 degreesPerSecond) { _angularVelocity = degreesPerSecond; }
    bool IsKinematic() const { return _isKinematic; }
    void SetIsKinematic(bool kinematic) { _isKinematic = kinematic; }
    bool UseGravity() const { return _useGravity; }
    void SetUseGravity(bool useGravity) { _useGravity = useGravity; }

    void WriteState(nlohmann::json& state) const override;
    static void Register(ComponentRegistry& registry);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Physics3D;
    void Advance(int steps, float step, glm::vec3 gravity);

    glm::vec3 _velocity{0.f};
    glm::vec3 _angularVelocity{0.f};
    bool _isKinematic = false;
    bool _useGravity = true;
    bool _listed = false;
};

} // namespace platform
