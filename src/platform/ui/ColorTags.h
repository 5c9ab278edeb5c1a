#pragma once

#include <glm/glm.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A stretch of a label's text in one colour; no colour: the label's own.
struct TextRun {
    std::string text;
    std::optional<glm::vec4> color;

    bool operator==(const TextRun&) const = default;
};

// Splits text with colour tags ("Buy <color=#00ff00ff>AK</color>?") into runs. Tags nest; "#rrggbb"
// means opaque. Anything that is not a well-formed colour tag stays in the text as written, and so does a
// closing tag with nothing to close.
std::vector<TextRun> ParseColorTags(std::string_view text);

// "#rrggbbaa" or "#rrggbb" as 0..1 channels; nothing when malformed.
std::optional<glm::vec4> ParseHexColor(std::string_view hex);

} // namespace platform
