#pragma once

#include "platform/Component.h"

#include <glm/glm.hpp>

#include <memory>

namespace platform {

class ComponentRegistry;

// A body in the 2D physics world (the world's x-y plane). While dynamic it flies and falls in the
// engine's fixed physics steps and its object follows it: the object's x and y, and its turn about z (a
// tilt out of the plane and the depth stay as they are); code that moves the object moves the body. While
// kinematic the body holds where its object is put and its velocities move nothing (they are kept for
// when it turns dynamic). It does not collide yet: the colliders of its object stay fixed shapes that go
// where the object goes. Content:
//   {"type": "Rigidbody2D", "isKinematic": false, "gravityScale": 1, "velocity": [x, y],
//    "angularVelocity": 0}
class Rigidbody2D : public Component {
public:
    Rigidbody2D();
    ~Rigidbody2D() override;

    // World units per second.
    glm::vec2 Velocity() const;
    void SetVelocity(glm::vec2 velocity);
    // Degrees per second, counter-clockwise as seen by the viewer.
    float AngularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    bool IsKinematic() const { return _isKinematic; }
    void SetIsKinematic(bool kinematic);
    // Times the world's gravity.
    float GravityScale() const { return _gravityScale; }
    void SetGravityScale(float scale);
    // In the physics world: enabled, and its object active.
    bool InWorld() const;

    void WriteState(nlohmann::json& state) const override;
    static void Register(ComponentRegistry& registry);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Dynamics;
    // Around the fixed steps of a frame: the body takes its object's place when code moved it, and the
    // object takes the body's after the steps.
    void BeforeSteps();
    void AfterSteps();
    void Leave();

    struct Body;
    std::unique_ptr<Body> _body;
    glm::vec2 _velocity{0.f};
    float _angularVelocity = 0;
    bool _isKinematic = false;
    float _gravityScale = 1;
};

} // namespace platform
