#pragma once

#include "platform/Dynamics.h"

#include <glm/glm.hpp>

namespace platform {

class Rigidbody;

// The 3D bodies of the world. For now they only fly and fall: each integrates its own velocity and the
// world's gravity; there are no 3D colliders or contacts yet.
class Physics3D {
public:
    glm::vec3 Gravity() const { return _gravity; }
    void SetGravity(glm::vec3 gravity) { _gravity = gravity; }

    // Takes `steps` steps of `step` seconds each (the engine's fixed steps of this frame).
    void Step(int steps, float step);
    std::size_t BodyCount() const { return _bodies.Count(); }

private:
    friend class Rigidbody;
    glm::vec3 _gravity{0.f, -9.81f, 0.f};
    LiveList<Rigidbody> _bodies;
};

} // namespace platform
