/*
 * Reads a picture's size from the first 24 bytes of a PNG and refuses sizes that are zero or too
 * large. The check builds on the reader, and both report failure by throwing, so a normal return
 * means the header passed.
 */
#include "platform/PngHeader.h"

#include "platform/Error.h"

#include <string>

namespace platform {

namespace {
constexpr std::string_view Signature("\x89PNG\r\n\x1a\n", 8);
// The signature, then the first chunk: its length (13), its type ("IHDR"), the width and the height.
constexpr std::size_t HeaderSize = 8 + 4 + 4 + 4 + 4;

std::uint32_t BigEndian(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    // The cast stops a byte of 0x80 or more from being sign-extended over the higher bits. Bytes
    // 00 00 01 00 give 256.
    for (std::size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}
} // namespace

PngSize ReadPngSize(std::string_view bytes) {
    if (!bytes.starts_with(Signature)) throw Error("not a PNG file (the game loads PNG pictures only)");
    // The length test must come first, since BigEndian does not check its range.
    if (bytes.size() < HeaderSize || BigEndian(bytes, 8) != 13 || bytes.substr(12, 4) != "IHDR")
        throw Error("not a PNG picture: its header is damaged");
    return {BigEndian(bytes, 16), BigEndian(bytes, 20)};
}

void CheckPngBeforeDecoding(std::string_view bytes) {
    const PngSize size = ReadPngSize(bytes);
    const std::string claimed = std::to_string(size.width) + " x " + std::to_string(size.height) + " pixels";
    if (size.width == 0 || size.height == 0) throw Error("the picture has no pixels (" + claimed + ")");
    if (size.width > MaxImageSide || size.height > MaxImageSide)
        throw Error("the picture is " + claimed + ", more than the " + std::to_string(MaxImageSide) + " x " +
                    std::to_string(MaxImageSide) + " the game loads");
}

} // namespace platform
