#pragma once

#include <glm/glm.hpp>

// A physics body seen in the plane of the screen, whether it is a 2D or a 3D body underneath: what an
// ejected case needs to fly (spin in degrees per second about the axis towards the viewer).
class IRigid2D {
public:
    virtual ~IRigid2D() = default;

    virtual float angularVelocity() const = 0;
    virtual void SetAngularVelocity(float degreesPerSecond) = 0;
    virtual bool isKinematic() const = 0;
    virtual void SetIsKinematic(bool kinematic) = 0;
    virtual glm::vec2 velocity() const = 0;
    virtual void SetVelocity(glm::vec2 velocity) = 0;
};
