#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <span>

namespace platform {

class Texture;

// A corner of a triangle as a canvas takes it: canvas pixels from the top-left corner, y down; the colour
// multiplies the texel at uv (0..1 across the texture, v down).
struct CanvasVertex {
    glm::vec2 position{0.f};
    glm::vec4 color{1.f};
    glm::vec2 uv{0.f};
};

// Canvas pixels from `min` (inclusive) to `max` (exclusive).
struct PixelRect {
    glm::ivec2 min{0};
    glm::ivec2 max{0};

    bool Empty() const { return max.x <= min.x || max.y <= min.y; }
    long long Area() const { return Empty() ? 0 : static_cast<long long>(max.x - min.x) * (max.y - min.y); }
    bool Overlaps(const PixelRect& other) const {
        return min.x < other.max.x && other.min.x < max.x && min.y < other.max.y && other.min.y < max.y;
    }
    PixelRect United(const PixelRect& other) const { return {glm::min(min, other.min), glm::max(max, other.max)}; }
    PixelRect Intersected(const PixelRect& other) const { return {glm::max(min, other.min), glm::min(max, other.max)}; }
};

enum class BlendMode {
    Alpha,    // covers what is below by the colour's opacity
    Additive, // adds light (muzzle flashes, sparks)
    Opaque    // replaces what is below: for what has no transparency, and cheaper to draw
};

// Where drawing goes: the window, or pixels in memory for headless frames. The scene's drawing is the same
// for both; only these few calls differ.
class Canvas {
public:
    virtual ~Canvas() = default;

    // Pixels across and down.
    virtual glm::ivec2 Size() const = 0;
    // Fills the whole canvas; called once at the start of every frame.
    virtual void Clear(glm::vec4 color) = 0;
    // Triangles, three vertices each, blended onto what is there. A null texture draws plain colours. The
    // texture must have its pixels.
    virtual void DrawTriangles(std::span<const CanvasVertex> vertices, const Texture* texture, BlendMode blend) = 0;

    // A canvas that compares frames part by part (to draw again only what changed) wants the triangles of
    // each part of the frame (a renderer, the screen-space UI) handed over apart from the others', each part
    // announced first by an id that stays the same from frame to frame.
    virtual bool WantsParts() const { return false; }
    virtual void BeginPart(std::uint64_t /*id*/) {}

    // Whether the last frame's pixels are still there when the next frame starts (pixels in memory are; a
    // window's are not once shown), so that only what changed needs drawing again.
    virtual bool KeepsPixels() const { return false; }
    // Until ResetClip, drawing (Clear excepted) changes only the pixels inside `rect`.
    virtual void SetClip(const PixelRect& /*rect*/) {}
    virtual void ResetClip() {}

    // A canvas that keeps pixels may also keep a layer: a picture drawn once (what lies behind everything
    // that moves) and copied back wherever it is needed. Between BeginLayer and EndLayer drawing goes into
    // the layer, which starts out as the last one left it.
    virtual bool HasLayer() const { return false; }
    virtual void BeginLayer() {}
    virtual void EndLayer() {}
    // The layer's pixels inside `rect` in place of the canvas's own (clipping applies).
    virtual void CopyLayer(const PixelRect& /*rect*/) {}
};

} // namespace platform
