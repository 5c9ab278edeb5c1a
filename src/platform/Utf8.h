#pragma once

#include <string>
#include <string_view>

namespace platform {

// Whether the bytes are well-formed UTF-8: no stray continuation bytes, no overlong forms, no
// surrogates, nothing beyond U+10FFFF.
bool IsValidUtf8(std::string_view text);

// The text with each ill-formed sequence replaced by U+FFFD (one per maximal bad prefix, as the Unicode
// standard recommends), so that it can be stored as JSON text.
std::string ToValidUtf8(std::string_view text);

} // namespace platform
