#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

// CRC-32 (the polynomial of zip and PNG): catches every flipped bit and every burst up to 32 bits.
std::uint32_t Crc32(std::string_view bytes);

} // namespace platform
