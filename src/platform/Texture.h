#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Pixels in memory: 8-bit RGBA, rows from the top row down.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    Image() = default;
    Image(int width, int height, glm::u8vec4 fill = {0, 0, 0, 0});

    bool Empty() const { return width <= 0 || height <= 0; }
    glm::u8vec4 At(int x, int y) const;
    void Set(int x, int y, glm::u8vec4 pixel);
    // The colour at uv (0..1 across the image, u to the right, v downwards; outside that it repeats),
    // blended between the four nearest pixels; 0..1 per channel.
    glm::vec4 Sample(glm::vec2 uv) const;
};

// A named picture that materials and sprites carry. The pixels are there from the start (made in code) or
// decoded from a PNG of the content folder the first time something draws them. Every change of pixels
// gives the texture a new serial number, so that whoever keeps a copy (the drawing backend) knows to
// renew it.
class Texture {
public:
    Texture(std::string name, Image pixels);
    // Decoded later from `sourceFile`, a path relative to the content folder ("textures/CamoTiger.png").
    static Texture FromFile(std::string name, std::string sourceFile);

    const std::string& Name() const { return _name; }
    const std::string& SourceFile() const { return _sourceFile; }

    bool HasPixels() const { return !_pixels.Empty(); }
    // Empty until decoded.
    const Image& Pixels() const { return _pixels; }
    void SetPixels(Image pixels);
    int Width() const { return _pixels.width; }
    int Height() const { return _pixels.height; }
    std::uint64_t Serial() const { return _serial; }

private:
    Texture(std::string name, std::string sourceFile, Image pixels);

    std::string _name;
    std::string _sourceFile;
    Image _pixels;
    std::uint64_t _serial;
};

// A number never handed out before in this run, for caches keyed by "which version of what".
std::uint64_t NextSerial();

} // namespace platform
