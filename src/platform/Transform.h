#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {

class SceneObject;

// Euler angles in degrees, applied as the game expects: z first, then x, then y.
glm::quat QuatFromEuler(const glm::vec3& degrees);
// Angles of a rotation, each reduced into [0, 360).
glm::vec3 EulerFromQuat(const glm::quat& rotation);

// Position, rotation and scale of a scene object, local to its parent. World axes: x right, y up, z away
// from the viewer.
class Transform {
public:
    explicit Transform(SceneObject& owner) : _owner(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& Object() const { return _owner; }
    Transform* Parent() const;

    const glm::vec3& LocalPosition() const { return _localPosition; }
    void SetLocalPosition(const glm::vec3& position) { _localPosition = position; }
    const glm::quat& LocalRotation() const { return _localRotation; }
    void SetLocalRotation(const glm::quat& rotation) { _localRotation = glm::normalize(rotation); }
    const glm::vec3& LocalScale() const { return _localScale; }
    void SetLocalScale(const glm::vec3& scale) { _localScale = scale; }
    glm::vec3 LocalEulerAngles() const { return EulerFromQuat(_localRotation); }
    void SetLocalEulerAngles(const glm::vec3& degrees) { _localRotation = QuatFromEuler(degrees); }

    glm::vec3 Position() const;
    void SetPosition(const glm::vec3& position);
    glm::quat Rotation() const;
    void SetRotation(const glm::quat& rotation);
    glm::vec3 EulerAngles() const { return EulerFromQuat(Rotation()); }
    void SetEulerAngles(const glm::vec3& degrees) { SetRotation(QuatFromEuler(degrees)); }
    // World scale, ignoring any shear that a rotated parent with uneven scale brings.
    glm::vec3 LossyScale() const;

    glm::mat4 LocalMatrix() const;
    glm::mat4 LocalToWorld() const;
    glm::mat4 WorldToLocal() const { return glm::inverse(LocalToWorld()); }

    glm::vec3 TransformPoint(const glm::vec3& point) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& point) const;
    // Directions turn with the rotation only; vectors also scale.
    glm::vec3 TransformDirection(const glm::vec3& direction) const { return Rotation() * direction; }
    glm::vec3 InverseTransformDirection(const glm::vec3& direction) const;
    glm::vec3 TransformVector(const glm::vec3& vector) const;
    glm::vec3 InverseTransformVector(const glm::vec3& vector) const;

    glm::vec3 Right() const { return TransformDirection({1, 0, 0}); }
    glm::vec3 Up() const { return TransformDirection({0, 1, 0}); }
    glm::vec3 Forward() const { return TransformDirection({0, 0, 1}); }

    void Translate(const glm::vec3& offset) { _localPosition += offset; }

private:
    SceneObject& _owner;
    glm::vec3 _localPosition{0.f};
    glm::quat _localRotation{1.f, 0.f, 0.f, 0.f};
    glm::vec3 _localScale{1.f};
};

} // namespace platform
