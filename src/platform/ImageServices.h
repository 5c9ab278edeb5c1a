#pragma once

#include "platform/Texture.h"

#include <string>
#include <string_view>

namespace platform {

enum class TextAlignment { Left, Center, Right };

// What drawing needs from the system's image and font libraries: PNG in and out, and text turned into
// pixels. The SDL backend provides it (SDL_image, SDL_ttf with DejaVu Sans).
class ImageServices {
public:
    virtual ~ImageServices() = default;

    // Fails with an Error saying what is wrong with the bytes; files that are not PNG, or whose header gives
    // a picture beyond MaxImageSide (PngHeader.h), are refused before anything is decoded.
    virtual Image DecodePng(std::string_view bytes) = 0;
    virtual std::string EncodePng(const Image& image) = 0;
    // The text in white on transparent, `pixelSize` pixels to the em; lines break at '\n' and line up by
    // `alignment`. An empty text gives an empty image.
    virtual Image RenderText(std::string_view utf8, int pixelSize, TextAlignment alignment) = 0;
};

} // namespace platform
