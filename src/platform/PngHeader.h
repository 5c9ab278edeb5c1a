#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

// The size a PNG file gives its picture, read from its header (the IHDR chunk, which the format puts
// first) without decoding anything.
struct PngSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// Pictures larger than this on either side are refused before they are decoded: a file of a few bytes may
// claim gigabytes of pixels, and content arrives in downloaded bundles. 4096 x 4096 pixels decode to 64 MB.
inline constexpr std::uint32_t MaxImageSide = 4096;

// Fails with an Error when the bytes do not start as a PNG file does.
PngSize ReadPngSize(std::string_view bytes);

// Fails with an Error, before any decoding, when the bytes are not a PNG file or its picture has no pixels or
// is larger than MaxImageSide on a side; the message gives the size the file claims.
void CheckPngBeforeDecoding(std::string_view bytes);

} // namespace platform
