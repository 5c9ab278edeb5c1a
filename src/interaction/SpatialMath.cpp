/*
 * Vector and rotation helpers without state. They catch zero divisors and out-of-range cosines
 * before these could turn the result into NaN.
 */
#include "interaction/SpatialMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

glm::vec3 SpatialMath::NormalizedOrZero(const glm::vec3& vector) {
    const float length = glm::length(vector);
    return length > 1e-5f ? vector / length : glm::vec3(0.f);
}

float SpatialMath::Angle(const glm::vec3& from, const glm::vec3& to) {
    const float lengths = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (lengths < 1e-15f) return 0.f;
    // Rounding can push the quotient just past 1, where acos gives NaN.
    const float cosine = std::clamp(glm::dot(from, to) / lengths, -1.f, 1.f);
    return glm::degrees(std::acos(cosine));
}

glm::vec3 SpatialMath::ProjectOnPlane(const glm::vec3& vector, const glm::vec3& normal) {
    const float squared = glm::dot(normal, normal);
    // Only a squared length of exactly 0 passes this test. Any other normal works unscaled:
    // (1,3,0) against (0,2,0) loses 6/4 of the normal and leaves (1,0,0).
    if (squared < std::numeric_limits<float>::denorm_min()) return vector;
    return vector - normal * (glm::dot(vector, normal) / squared);
}

float SpatialMath::Angle(const glm::quat& from, const glm::quat& to) {
    // A quaternion and its negative are the same rotation, so the sign is dropped.
    const float dot = std::min(std::abs(glm::dot(from, to)), 1.f);
    // The dot is the cosine of half the angle: 0.7071 gives 2 * 45 = 90 degrees.
    return dot > 0.999999f ? 0.f : glm::degrees(2.f * std::acos(dot));
}

glm::quat SpatialMath::Nlerp(const glm::quat& from, const glm::quat& to, float t) {
    t = std::clamp(t, 0.f, 1.f);
    const glm::quat target = glm::dot(from, to) < 0.f ? -to : to;
    return glm::normalize(from * (1.f - t) + target * t);
}
