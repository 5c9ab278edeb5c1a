/*
 * Computes a checksum one byte at a time, using a table of 256 remainders that is built on the
 * first call and kept.
 */
#include "platform/Checksum.h"

#include <array>

namespace platform {

std::uint32_t Crc32(std::string_view bytes) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> entries{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t value = i;
            for (int bit = 0; bit < 8; ++bit) value = value & 1 ? 0xEDB88320u ^ (value >> 1) : value >> 1;
            entries[i] = value;
        }
        return entries;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : bytes) crc = table[(crc ^ static_cast<unsigned char>(byte)) & 0xFF] ^ (crc >> 8);
    // Inverting at both ends makes leading zero bytes count; empty input gives 0.
    return crc ^ 0xFFFFFFFFu;
}

} // namespace platform
