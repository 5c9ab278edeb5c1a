/*
 * Draws triangles into an image in memory, on the processor. Each triangle is cut to the image,
 * every pixel centre in its box is tested against the three edges, and the colour mixed from the
 * corners, times the texture if there is one, is blended with the stored pixel. Blending works on
 * floats from 0 to 1, while the image keeps bytes.
 */
#include "platform/ImageCanvas.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
glm::u8vec4 ToBytes(glm::vec4 color) {
    // The conversion to bytes truncates, so the added half rounds to nearest: 0.5 becomes 128, and
    // 1 becomes 255.5 and stays 255.
    const glm::vec4 c = glm::clamp(color, 0.f, 1.f) * 255.f + 0.5f;
    return glm::u8vec4(c);
}
glm::vec4 FromBytes(glm::u8vec4 pixel) { return glm::vec4(pixel) / 255.f; }
// Twice the signed area of the triangle a, b, p: its sign tells on which side of the line p lies.
float Edge(glm::vec2 a, glm::vec2 b, glm::vec2 p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}
} // namespace

void ImageCanvas::Clear(glm::vec4 color) {
    const glm::u8vec4 pixel = ToBytes(color);
    for (int y = 0; y < _image.height; ++y)
        for (int x = 0; x < _image.width; ++x) _image.Set(x, y, pixel);
}

void ImageCanvas::DrawTriangles(std::span<const CanvasVertex> vertices, const Texture* texture,
                                BlendMode blend) {
    // Without pixels to sample, the triangle is drawn in its corner colours alone.
    if (texture && !texture->HasPixels()) texture = nullptr;
    for (std::size_t i = 0; i + 2 < vertices.size(); i += 3)
        Fill(vertices[i], vertices[i + 1], vertices[i + 2], texture, blend);
}

void ImageCanvas::Fill(const CanvasVertex& a, const CanvasVertex& b, const CanvasVertex& c,
                       const Texture* texture, BlendMode blend) {
    const float area = Edge(a.position, b.position, c.position);
    // A flat triangle would divide by almost zero below, and a corner that is not a number must
    // not reach the integer casts.
    if (std::abs(area) < 1e-8f || !std::isfinite(area)) return;
    const glm::vec2 low = glm::min(a.position, glm::min(b.position, c.position));
    const glm::vec2 high = glm::max(a.position, glm::max(b.position, c.position));
    const int x0 = std::max(0, static_cast<int>(std::floor(low.x))),
              x1 = std::min(_image.width - 1, static_cast<int>(std::ceil(high.x)));
    const int y0 = std::max(0, static_cast<int>(std::floor(low.y))),
              y1 = std::min(_image.height - 1, static_cast<int>(std::ceil(high.y)));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const glm::vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            // Barycentric weights; all of one sign inside, whichever way the triangle winds.
            const float wa = Edge(b.position, c.position, p) / area;
            // For corners (0,0), (4,0), (0,4) the area is 16, and the first pixel's centre
            // (0.5,0.5) gets the weights 0.75, 0.125 and 0.125.
            const float wb = Edge(c.position, a.position, p) / area;
            const float wc = 1.f - wa - wb;
            if (wa < 0 || wb < 0 || wc < 0) continue;
            glm::vec4 color = a.color * wa + b.color * wb + c.color * wc;
            if (texture) color *= texture->Pixels().Sample(a.uv * wa + b.uv * wb + c.uv * wc);
            Blend(x, y, color, blend);
        }
}

void ImageCanvas::Blend(int x, int y, glm::vec4 source, BlendMode blend) {
    const glm::vec4 below = FromBytes(_image.At(x, y));
    // Opaque keeps this value, alpha included.
    glm::vec4 out = source;
    if (blend == BlendMode::Additive) {
        // Sums above 1 are cut off by ToBytes.
        out = glm::vec4(glm::vec3(below) + glm::vec3(source) * source.a, std::max(below.a, source.a));
    } else if (blend == BlendMode::Alpha) {
        // Over what is there, keeping the picture's own transparency.
        const float alpha = source.a + below.a * (1 - source.a);
        // Colours are stored unmultiplied, hence the division: over a fully transparent pixel the
        // source colour stays undimmed.
        const glm::vec3 rgb =
            alpha <= 0 ? glm::vec3(0.f)
                       : (glm::vec3(source) * source.a + glm::vec3(below) * below.a * (1 - source.a)) / alpha;
        out = glm::vec4(rgb, alpha);
    }
    _image.Set(x, y, ToBytes(out));
}

} // namespace platform
