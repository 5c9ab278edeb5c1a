/*
 * Derives an identity from an object's path and normalises angles.
 */
#include "core/Utils.h"

#include "platform/SceneObject.h"

#include <cmath>

std::string Utils::GetUniqueID(const platform::SceneObject& object, bool isOldRoot) {
    (void)isOldRoot;
    std::string path = object.Path();
    // "Root/Body/Arm" gives "Body/Arm".
    const std::size_t slash = path.find('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

float Utils::ConvertToZeroToThreeSixty(float angle) {
    const float sign = angle > 0 ? 1.f : angle < 0 ? -1.f : 0.f;
    // Reduces the size first and restores the sign: -30 stays -30 and is lifted to 330, while 725
    // becomes 5.
    float reduced = sign * std::fmod(std::abs(angle), 360.f);
    if (reduced < 0) reduced += 360.f;
    return reduced;
}
