#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

// The few vector and rotation rules the touch layer and the motion paths share, with the exact limits
// the game's geometry relies on (tiny vectors read as zero, near-identical rotations as no angle).
struct SpatialMath {
    // The vector scaled to length 1, or zero when it is shorter than 1e-5.
    static glm::vec3 NormalizedOrZero(const glm::vec3& vector);

    // Unsigned angle in degrees; 0 when the product of the lengths is below 1e-15.
    static float Angle(const glm::vec3& from, const glm::vec3& to);

    // The vector without its component along `normal` (unchanged when the normal has no length at all).
    static glm::vec3 ProjectOnPlane(const glm::vec3& vector, const glm::vec3& normal);

    // Angle in degrees between two rotations: 0 when they are all but equal.
    static float Angle(const glm::quat& from, const glm::quat& to);

    // Normalised linear blend of two rotations, taking the short way round; t is limited to [0, 1].
    static glm::quat Nlerp(const glm::quat& from, const glm::quat& to, float t);
};
