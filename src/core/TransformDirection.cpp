/*
 * Turns a direction into its unit vector and reads one from a named field. A new enumerator needs
 * both a case in the switch and an entry in the name table.
 */
#include "core/TransformDirection.h"

#include "platform/FieldReader.h"

#include <stdexcept>

glm::vec3 ExtensionScript::ToVector(TransformDirection direction) {
    switch (direction) {
    case TransformDirection::Up: return {0, 1, 0};
    case TransformDirection::Down: return {0, -1, 0};
    case TransformDirection::Left: return {-1, 0, 0};
    case TransformDirection::Right: return {1, 0, 0};
    case TransformDirection::Forward: return {0, 0, 1};
    case TransformDirection::Backward: return {0, 0, -1};
    }
    // Reached only by a value cast from outside the six; without a default case, a compiler can
    // warn about a missing enumerator.
    throw std::out_of_range("direction: not a transform direction");
}

void ReadTransformDirection(platform::FieldReader& fields, std::string_view key, TransformDirection& out) {
    fields.ReadEnum(key, out,
                    {{"Up", TransformDirection::Up},
                     {"Down", TransformDirection::Down},
                     {"Left", TransformDirection::Left},
                     {"Right", TransformDirection::Right},
                     {"Forward", TransformDirection::Forward},
                     {"Backward", TransformDirection::Backward}});
}
