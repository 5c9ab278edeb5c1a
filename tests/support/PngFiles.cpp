#include "support/PngFiles.h"

#include "platform/Checksum.h"

namespace {
void AppendBigEndian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xff);
}

// Length, type, data and the CRC of type and data, as every PNG chunk is written.
void AppendChunk(std::string& out, const std::string& type, const std::string& data) {
    AppendBigEndian(out, static_cast<std::uint32_t>(data.size()));
    out += type + data;
    AppendBigEndian(out, platform::Crc32(type + data));
}
} // namespace

std::string PngClaiming(std::uint32_t width, std::uint32_t height) {
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    AppendBigEndian(header, width);
    AppendBigEndian(header, height);
    header += std::string("\x08\x06\x00\x00\x00", 5); // 8-bit RGBA, no interlacing
    AppendChunk(png, "IHDR", header);
    AppendChunk(png, "IDAT",
                std::string("x\x9c"
                            "c\x00\x00\x00\x01\x00\x01",
                            9)); // one zero byte, deflated
    AppendChunk(png, "IEND", "");
    return png;
}
