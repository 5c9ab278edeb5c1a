#pragma once

#include "platform/Canvas.h"
#include "platform/Texture.h"

#include <cstdint>
#include <glm/glm.hpp>

namespace platform {

// Our own drawing of the simplest triangles straight into the pixels of an off-screen frame, with the
// pixels SDL's software renderer gives for them (which corners it rounds to, which pixels it covers, which
// texel it picks, how it blends), at a fraction of its cost: SDL blends every textured or tinted pixel
// through its general path and fills each blended colour triangle through a picture of its own.

// 8-bit RGBA pixels, rows from the top down, and where drawing may change them.
struct PixelTarget {
    std::uint8_t* pixels = nullptr;
    int pitch = 0; // bytes from one row to the next
    PixelRect area;
};

enum class FillBlend {
    Replace, // the colour as it is, opacity included
    Blend,   // covers what is below by the colour's opacity
    // The same as SDL blends a picture of a triangle onto the canvas: each share cut down to 1/256 steps,
    // and the opacity as a colour of full white
    BlendInSteps,
    Add // adds the colour weighted by its opacity; the opacity below stays
};

// The corner as SDL's renderer takes it: whole pixels, cut towards zero. False when it is not a number or
// too far out to round sanely (SDL is then left to it).
bool SnapCorner(glm::vec2 position, glm::ivec2& snapped);

// A triangle of one colour, its corners already snapped.
void FillTriangle(const PixelTarget& target, const glm::ivec2 corners[3], glm::u8vec4 color, FillBlend blend);

// A triangle shaded between its corners' colours, replacing or blended in steps (pixel by pixel: none of
// it where it is wholly transparent, replacing where it is opaque).
void FillShadedTriangle(const PixelTarget& target, const glm::ivec2 corners[3], const glm::u8vec4 colors[3],
                        FillBlend blend);

// A rectangle of one colour, from `min` (inclusive) to `max` (exclusive).
void FillRectangle(const PixelTarget& target, glm::ivec2 min, glm::ivec2 max, glm::u8vec4 color,
                   FillBlend blend);

// A picture drawn upright onto a rectangle of whole pixels, its colour multiplied by `tint`. `texelLow` is
// the texel at the left and top edges, `texelHigh` the one at the right and bottom, as SDL rounds the
// corners' texture coordinates.
struct TexturedRect {
    glm::ivec2 min{0}; // left, top (inclusive)
    glm::ivec2 max{0}; // right, bottom (exclusive)
    glm::ivec2 texelLow{0};
    glm::ivec2 texelHigh{0};
};
void FillTexturedRect(const PixelTarget& target, const Image& picture, const TexturedRect& rect,
                      glm::u8vec4 tint, FillBlend blend);

// The texel SDL's renderer takes for a corner's texture coordinate along a side of `texels`.
int CornerTexel(float uv, int texels);

} // namespace platform
