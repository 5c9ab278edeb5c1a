#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// SHA-256 of a byte string, fed in pieces or all at once; bundles of downloaded content are checked by it.
class Sha256 {
public:
    Sha256();

    void Add(std::string_view bytes);
    // The digest of everything added; the hash cannot be fed after this.
    std::array<std::uint8_t, 32> Finish();

    // The digest as 64 lower-case hexadecimal digits.
    static std::string Hex(std::string_view bytes);

private:
    void Compress(const std::uint8_t* block);

    std::array<std::uint32_t, 8> _state;
    std::array<std::uint8_t, 64> _block{};
    std::size_t _filled = 0;
    std::uint64_t _length = 0; // bytes added
};

} // namespace platform
