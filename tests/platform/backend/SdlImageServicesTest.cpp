/*
 * Sends pictures through SdlImageServices as PNG bytes and back, and checks that unsuitable files
 * are refused with an Error whose text gives the reason. Headers that claim a chosen size come
 * from PngClaiming, so huge pictures are tested without their pixels. ReadPngSize is checked on
 * such a header by itself.
 */
#include "platform/backend/sdl/SdlImageServices.h"

#include "platform/Error.h"
#include "platform/PngHeader.h"
#include "support/PngFiles.h"

#include <gmock/gmock.h>

namespace platform {
namespace {

TEST(SdlImageServicesTest, APictureComesBackAsItWasWritten) {
    SdlImageServices services;
    Image picture(3, 2, {10, 20, 30, 255});
    // One half-transparent pixel in the last corner makes swapped channels, flipped rows or a lost
    // alpha visible.
    picture.Set(2, 1, {200, 0, 0, 128});
    const Image decoded = services.DecodePng(services.EncodePng(picture));
    EXPECT_EQ(decoded.width, 3);
    EXPECT_EQ(decoded.height, 2);
    EXPECT_EQ(decoded.rgba, picture.rgba);
}

// A file of a few bytes may claim gigabytes of pixels: it is refused from its header, before anything is
// decoded or allocated, and so is any format other than PNG.
TEST(SdlImageServicesTest, RefusesFromTheHeaderWhatItWillNotDecode) {
    SdlImageServices services;
    // A complete, genuine PNG that is one pixel too wide, beside the cases that are made-up
    // headers.
    const std::string wide = services.EncodePng(Image(MaxImageSide + 1, 1));
    struct Case {
        std::string bytes;
        const char* says;
    };
    const Case cases[] = {
        {PngClaiming(40000, 40000),
         "the picture is 40000 x 40000 pixels, more than the 4096 x 4096 the game loads"},
        {PngClaiming(1, 4097), "1 x 4097 pixels"},
        {wide, "4097 x 1 pixels"},
        {PngClaiming(0, 10), "no pixels"},
        {"\xff\xd8\xff\xe0 a JPEG", "not a PNG file"},
        {"BM a bitmap", "not a PNG file"},
        {"", "not a PNG file"},
        {PngClaiming(4, 4).substr(0, 20), "its header is damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        try {
            services.DecodePng(c.bytes);
            // Reached when DecodePng returns instead of throwing.
            ADD_FAILURE() << "decoded";
        } catch (const Error& error) {
            EXPECT_THAT(error.what(), ::testing::HasSubstr(c.says));
        }
    }
    // The limit itself is allowed: a side of 4096 decodes where 4097 was refused.
    EXPECT_EQ(services.DecodePng(services.EncodePng(Image(MaxImageSide, 1))).width,
              static_cast<int>(MaxImageSide));
}

TEST(SdlImageServicesTest, TheHeaderGivesTheSize) {
    const PngSize size = ReadPngSize(PngClaiming(640, 480));
    EXPECT_EQ(size.width, 640u);
    EXPECT_EQ(size.height, 480u);
}

} // namespace
} // namespace platform
