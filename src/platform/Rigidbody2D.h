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
// when it turns dynamic). The colliders of its object stay fixed shapes that go where the object goes:
// they are touch areas, never hit by bodies. A "solid" body lands on the ground (Ground2D) while it is
// dynamic: a box around the shape drawn on its object, bouncing and sliding as the fields say. Solid
// bodies pass through each other and through every collider, so loose pieces never jam on the gun or
// pile up. Content:
//   {"type": "Rigidbody2D", "isKinematic": false, "gravityScale": 1, "velocity": [x, y],
//    "angularVelocity": 0, "solid": false, "bounciness": 0.3, "friction": 0.6}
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
    bool Solid() const { return _solid; }
    // Touching the ground now (solid bodies only).
    bool OnGround() const;

    void WriteState(nlohmann::json& state) const override;
    static void Register(ComponentRegistry& registry);

    // Collision groups: solid bodies hit the ground and nothing else.
    static constexpr unsigned short SolidCategory = 0x0002;
    static constexpr unsigned short GroundCategory = 0x0004;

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
    void AddSolidShape();

    struct Body;
    std::unique_ptr<Body> _body;
    glm::vec2 _velocity{0.f};
    float _angularVelocity = 0;
    bool _isKinematic = false;
    float _gravityScale = 1;
    bool _solid = false;
    float _bounciness = 0.3f;
    float _friction = 0.6f;
};

// A fixed surface that solid bodies land on, such as the bench under the gun: a box in its object's
// x-y plane, placed where its object stands when it is enabled. It is no touch area: touches and their
// queries never find it. Content: {"type": "Ground2D", "size": [w, h], "offset": [x, y], "friction": 0.6}
class Ground2D : public Component {
public:
    Ground2D();
    ~Ground2D() override;

    glm::vec2 Size() const { return _size; }
    glm::vec2 Offset() const { return _offset; }
    // The world height of the top of the surface.
    float Top() const;

    static void Register(ComponentRegistry& registry);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Leave();

    struct Body;
    std::unique_ptr<Body> _body;
    glm::vec2 _size{1.f, 1.f};
    glm::vec2 _offset{0.f};
    float _friction = 0.6f;
};

} // namespace platform
