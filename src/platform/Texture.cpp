/*
 * Holds pixel images in memory, samples them with wrapping and blending, and wraps them in named
 * textures. Texture constructors and SetPixels both draw from one shared counter, so a serial
 * identifies one particular set of pixels.
 */
#include "platform/Texture.h"

#include <cmath>

namespace platform {

std::uint64_t NextSerial() {
    // Only ever counts up: a serial that was in a cache key is never seen again.
    static std::uint64_t last = 0;
    return ++last;
}

Image::Image(int width_, int height_, glm::u8vec4 fill) : width(width_), height(height_) {
    // A zero or negative side allocates nothing, though both sides are stored as given and Empty()
    // reports true.
    const int count = width > 0 && height > 0 ? width * height : 0;
    rgba.resize(static_cast<std::size_t>(count) * 4);
    for (int i = 0; i < count; ++i)
        for (int c = 0; c < 4; ++c) rgba[static_cast<std::size_t>(i * 4 + c)] = fill[c];
}

// Coordinates are not checked, so callers must stay inside the image; Sample wraps its own first.
// At width 4, pixel (1, 2) starts at byte 36.
glm::u8vec4 Image::At(int x, int y) const {
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
}

void Image::Set(int x, int y, glm::u8vec4 pixel) {
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    for (int c = 0; c < 4; ++c) rgba[at + static_cast<std::size_t>(c)] = pixel[c];
}

glm::vec4 Image::Sample(glm::vec2 uv) const {
    if (Empty()) return glm::vec4(0.f);
    // Pixel centres sit at half-pixel positions.
    const float x = uv.x * static_cast<float>(width) - 0.5f;
    const float y = uv.y * static_cast<float>(height) - 0.5f;
    const float x0 = std::floor(x);
    const float y0 = std::floor(y);
    const float fx = x - x0;
    const float fy = y - y0;
    // The remainder of a negative number is negative in C++, hence the second step: -1 in size 4
    // becomes 3. At u = 0 this blends the last and first columns equally.
    auto wrap = [](int value, int size) { return ((value % size) + size) % size; };
    const int ix = static_cast<int>(x0);
    const int iy = static_cast<int>(y0);
    auto texel = [&](int dx, int dy) {
        return glm::vec4(At(wrap(ix + dx, width), wrap(iy + dy, height))) / 255.f;
    };
    return glm::mix(glm::mix(texel(0, 0), texel(1, 0), fx), glm::mix(texel(0, 1), texel(1, 1), fx), fy);
}

Texture::Texture(std::string name, std::string sourceFile, Image pixels)
    : _name(std::move(name)), _sourceFile(std::move(sourceFile)), _pixels(std::move(pixels)), _serial(NextSerial()) {}

Texture::Texture(std::string name, Image pixels) : Texture(std::move(name), "", std::move(pixels)) {}

// HasPixels() stays false until SetPixels supplies a non-empty image.
Texture Texture::FromFile(std::string name, std::string sourceFile) {
    return Texture(std::move(name), std::move(sourceFile), Image());
}

void Texture::SetPixels(Image pixels) {
    _pixels = std::move(pixels);
    _serial = NextSerial();
}

} // namespace platform
