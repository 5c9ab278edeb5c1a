#pragma once

#include <glm/glm.hpp>

// Six named unit axes, in an object's local space.
enum class TransformDirection { Up = 0, Down = 1, Left = 2, Right = 3, Forward = 4, Backward = 5 };

// Class-wide helpers on the game's small types; the mission records add their own conversions here.
namespace ExtensionScript {

// The unit axis of a direction: Up (0, 1, 0), Right (1, 0, 0), Forward (0, 0, 1) and their opposites.
// Any other value fails with std::out_of_range naming "direction".
glm::vec3 ToVector(TransformDirection direction);

} // namespace ExtensionScript
