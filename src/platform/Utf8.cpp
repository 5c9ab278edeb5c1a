#include "platform/Utf8.h"

#include <cstddef>

namespace platform {

namespace {

// Length of the well-formed sequence starting at `at`, or 0 when the bytes there are not one; `bad` is
// then the number of bytes to replace by one U+FFFD.
std::size_t SequenceLength(std::string_view text, std::size_t at, std::size_t& bad) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    bad = 1;
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // the allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;  // overlong
        if (lead == 0xED) high = 0x9F; // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;  // overlong
        if (lead == 0xF4) high = 0x8F; // beyond U+10FFFF
    } else {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (at + i >= text.size()) return 0;
        const unsigned char next = byte(at + i);
        const unsigned char from = i == 1 ? low : 0x80;
        const unsigned char to = i == 1 ? high : 0xBF;
        if (next < from || next > to) return 0;
        bad = i + 1;
    }
    return length;
}

} // namespace

bool IsValidUtf8(std::string_view text) {
    std::size_t bad = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = SequenceLength(text, at, bad);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

std::string ToValidUtf8(std::string_view text) {
    std::string valid;
    valid.reserve(text.size());
    std::size_t bad = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = SequenceLength(text, at, bad);
        if (length == 0) {
            valid += "\xEF\xBF\xBD";
            at += bad;
        } else {
            valid.append(text.substr(at, length));
            at += length;
        }
    }
    return valid;
}

} // namespace platform
