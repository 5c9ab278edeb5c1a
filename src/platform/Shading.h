#pragma once

#include "platform/Texture.h"

#include <glm/glm.hpp>

#include <memory>

namespace platform {

class Material;

// Weights of the camouflage tints (black, red, green, blue) for one pattern texel: red, green and blue
// count by their own channels and black by what the three leave, max(0, 1 - (r + g + b)); the four are then
// scaled to add up to 1. A pure black, red, green or blue texel so shows exactly one tint, and a soft edge
// between two patches (half red, half green: (0.5, 0.5, 0)) mixes just their two tints.
glm::vec4 CamoWeights(glm::vec3 texel);

// The camouflage colour for a pattern texel: the tints mixed by CamoWeights, times "_Color".
glm::vec4 MixCamo(const Material& material, glm::vec3 texel);

// The texture that gives a material's surface its pattern, when it has one with pixels: "_DetailTex1" for
// camouflage, "_MainTex" otherwise.
const std::shared_ptr<Texture>& SurfaceTexture(const Material& material);
// World units that one repeat of the surface texture covers ("_DetailScale" or "_MainTexScale").
float SurfaceTileSize(const Material& material);

// The surface colour at a point of the object's local plane: the shader applied to the texel of the
// surface texture found there (the texture repeats every SurfaceTileSize units, v growing downwards).
// Without a texture with pixels: "_Color", or for camouflage the black tint times "_Color".
glm::vec4 SurfaceColor(const Material& material, glm::vec2 localPoint);

struct SurfaceLook;

// The surface over a rectangle of the local plane (from `origin`, `size` units, y up) as pixels, about
// `texelsPerUnit` to the unit and at most `maxTexels` each way, shaded from the rectangle's bottom to its
// top as `look` says (so that the pixels are drawn as they are, which the software renderer does
// fastest). `opaque` tells whether every pixel came out fully opaque.
Image BakeSurface(const Material& material, const SurfaceLook& look, glm::vec2 origin, glm::vec2 size, float texelsPerUnit,
                  int maxTexels, bool& opaque);

// How a finish shades a flat shape. The shades multiply the surface colour at the shape's top and bottom
// (in its own y), the streak is a band of light across it, the outline runs along its inside edge.
struct SurfaceLook {
    float topShade = 1;
    float bottomShade = 1;
    float highlight = 0;                       // opacity of the streak at its brightest
    glm::vec2 highlightBand{0.6f, 0.85f};      // the streak's lower and upper edge, fractions of the height
    glm::vec4 highlightColor{1.f};
    glm::vec4 outlineColor{0.f, 0.f, 0.f, 1.f};
    float outlineWidth = 0;                    // local units
};

// The finish's defaults, changed by the material's own "_ShadeBottom", "_Highlight", "_HighlightColor",
// "_OutlineColor" and "_OutlineWidth" where it has them.
SurfaceLook LookOf(const Material& material);

} // namespace platform
