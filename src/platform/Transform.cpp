#include "platform/Transform.h"

#include "platform/SceneObject.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace platform {

namespace {
float Wrap360(float degrees) {
    float wrapped = std::fmod(degrees, 360.f);
    if (wrapped < 0.f) wrapped += 360.f;
    // Rounding may leave 360 itself; the range is half open.
    return wrapped >= 360.f ? 0.f : wrapped;
}
} // namespace

glm::quat QuatFromEuler(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 EulerFromQuat(const glm::quat& rotation) {
    // Rotation matrix element at row i, column j is m[j][i] in GLM's column-major layout.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    const float sinX = glm::clamp(-m[2][1], -1.f, 1.f);
    const float cosX = std::hypot(m[2][0], m[2][2]);
    const float x = std::atan2(sinX, cosX);
    float y = 0.f;
    float z = 0.f;
    if (cosX > 1e-5f) {
        y = std::atan2(m[2][0], m[2][2]);
        // z from what is left once y is taken out: close to straight up or down y is imprecise, and z
        // makes up for it, so the angles still give back the same rotation.
        const float cosY = std::cos(y);
        const float sinY = std::sin(y);
        z = std::atan2(sinY * m[1][2] - cosY * m[1][0], cosY * m[0][0] - sinY * m[0][2]);
    } else {
        // Looking straight up or down: y and z turn about the same axis, so z is folded into y.
        y = std::atan2(-m[0][2], m[0][0]);
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

Transform* Transform::Parent() const {
    SceneObject* parent = _owner.Parent();
    return parent ? &parent->Transform() : nullptr;
}

glm::mat4 Transform::LocalMatrix() const {
    glm::mat4 matrix = glm::translate(glm::mat4(1.f), _localPosition);
    matrix *= glm::mat4_cast(_localRotation);
    return glm::scale(matrix, _localScale);
}

glm::mat4 Transform::LocalToWorld() const {
    const Transform* parent = Parent();
    return parent ? parent->LocalToWorld() * LocalMatrix() : LocalMatrix();
}

glm::vec3 Transform::Position() const {
    const Transform* parent = Parent();
    return parent ? parent->TransformPoint(_localPosition) : _localPosition;
}

void Transform::SetPosition(const glm::vec3& position) {
    const Transform* parent = Parent();
    _localPosition = parent ? parent->InverseTransformPoint(position) : position;
}

glm::quat Transform::Rotation() const {
    const Transform* parent = Parent();
    return parent ? parent->Rotation() * _localRotation : _localRotation;
}

void Transform::SetRotation(const glm::quat& rotation) {
    const Transform* parent = Parent();
    _localRotation = glm::normalize(parent ? glm::inverse(parent->Rotation()) * rotation : rotation);
}

glm::vec3 Transform::LossyScale() const {
    const Transform* parent = Parent();
    return parent ? parent->LossyScale() * _localScale : _localScale;
}

// Points and vectors go through each transform's scale, rotation and position in turn, up the chain of
// parents (or down it, undone, for the inverse): the same as the matrices, without building or inverting
// them, which is most of a frame's cost for objects that move in world space.
glm::vec3 Transform::TransformPoint(const glm::vec3& point) const {
    glm::vec3 result = point;
    for (const Transform* t = this; t; t = t->Parent())
        result = t->_localPosition + t->_localRotation * (t->_localScale * result);
    return result;
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& point) const {
    const Transform* parent = Parent();
    const glm::vec3 inParent = parent ? parent->InverseTransformPoint(point) : point;
    return (glm::conjugate(_localRotation) * (inParent - _localPosition)) / _localScale;
}

glm::vec3 Transform::InverseTransformDirection(const glm::vec3& direction) const {
    return glm::conjugate(Rotation()) * direction;
}

glm::vec3 Transform::TransformVector(const glm::vec3& vector) const {
    glm::vec3 result = vector;
    for (const Transform* t = this; t; t = t->Parent()) result = t->_localRotation * (t->_localScale * result);
    return result;
}

glm::vec3 Transform::InverseTransformVector(const glm::vec3& vector) const {
    const Transform* parent = Parent();
    const glm::vec3 inParent = parent ? parent->InverseTransformVector(vector) : vector;
    return (glm::conjugate(_localRotation) * inParent) / _localScale;
}

} // namespace platform
