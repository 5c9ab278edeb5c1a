#pragma once

#include <glm/glm.hpp>
#include <string_view>

namespace platform {
class FieldReader;
}

// Six named unit axes, in an object's local space.
enum class TransformDirection { Up = 0, Down = 1, Left = 2, Right = 3, Forward = 4, Backward = 5 };

// Reads an optional direction field by its name ("Up", "Down", "Left", "Right", "Forward", "Backward").
void ReadTransformDirection(platform::FieldReader& fields, std::string_view key, TransformDirection& out);

// Class-wide helpers on the game's small types; the mission records add their own conversions here.
namespace ExtensionScript {

// The unit axis of a direction: Up (0, 1, 0), Right (1, 0, 0), Forward (0, 0, 1) and their opposites.
// Any other value fails with std::out_of_range naming "direction".
glm::vec3 ToVector(TransformDirection direction);

} // namespace ExtensionScript
