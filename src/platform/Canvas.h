#pragma once

#include <glm/glm.hpp>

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
};

} // namespace platform
