#pragma once

#include <string>

namespace platform {
class SceneObject;
}

// Class-wide helpers for identities and angles; the sprite and material identities join these once the
// game has those types.
namespace Utils {

// The object's full path without its first segment (the root's name), or the whole path when it has a
// single segment. `isOldRoot` makes no difference.
std::string GetUniqueID(const platform::SceneObject& object, bool isOldRoot = false);

// The angle reduced into [0, 360).
float ConvertToZeroToThreeSixty(float angle);

} // namespace Utils
