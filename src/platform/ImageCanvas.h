#pragma once

#include "platform/Canvas.h"
#include "platform/Texture.h"

namespace platform {

// Draws into pixels in memory without any backend: triangles filled at pixel centres, colours and texture
// coordinates blended across them. Slower than the backend's drawing; for small pictures made once, such
// as the menu's gun icons. Starts out transparent, and keeps transparency where nothing is drawn.
class ImageCanvas : public Canvas {
public:
    explicit ImageCanvas(glm::ivec2 size) : _image(size.x, size.y) {}

    const Image& Pixels() const { return _image; }
    Image TakePixels() { return std::move(_image); }

    glm::ivec2 Size() const override { return {_image.width, _image.height}; }
    void Clear(glm::vec4 color) override;
    void DrawTriangles(std::span<const CanvasVertex> vertices, const Texture* texture,
                       BlendMode blend) override;

private:
    void Fill(const CanvasVertex& a, const CanvasVertex& b, const CanvasVertex& c, const Texture* texture,
              BlendMode blend);
    void Blend(int x, int y, glm::vec4 source, BlendMode blend);

    Image _image;
};

} // namespace platform
