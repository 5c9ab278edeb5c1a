#include "platform/Checksum.h"

#include <gtest/gtest.h>
#include <string>

namespace platform {
namespace {

// Every line of every player's preferences file carries this checksum: it must stay the standard CRC-32
// (the one of zip and PNG), or no file written so far would read again.
TEST(ChecksumTest, IsTheStandardCrc32) {
    EXPECT_EQ(Crc32("123456789"), 0xCBF43926u); // the standard check value
    EXPECT_EQ(Crc32(""), 0u);
    EXPECT_EQ(Crc32("a"), 0xE8B7BE43u);
    EXPECT_EQ(Crc32("The quick brown fox jumps over the lazy dog"), 0x414FA339u);
    EXPECT_EQ(Crc32(std::string(32, '\0')), 0x190A55ADu);
    EXPECT_EQ(Crc32(std::string(4, '\xff')), 0xFFFFFFFFu); // bytes above 127 count as unsigned
}

} // namespace
} // namespace platform
