/*
 * Turns a material into surface colours, either for one point or for a rectangle baked into an
 * image. SurfaceColor samples the texture chosen by the shader, then multiplies the texel by the
 * material's colour or, for camouflage, mixes the tints through MixCamo and CamoWeights.
 * BakeSurface calls it once per pixel and applies the shades of a SurfaceLook, which callers get
 * from LookOf. The functions keep no state between calls.
 */
#include "platform/Shading.h"

#include "platform/Material.h"

#include <algorithm>
#include <cmath>

namespace platform {

// A texel whose channels add up to more than 1 gets no black and is scaled down: (1, 1, 0) sums to
// 2, so red and green count 0.5 each.
glm::vec4 CamoWeights(glm::vec3 texel) {
    texel = glm::clamp(texel, glm::vec3(0.f), glm::vec3(1.f));
    const float black = std::max(0.f, 1.f - (texel.r + texel.g + texel.b));
    const glm::vec4 weights(black, texel.r, texel.g, texel.b);
    // Never zero: black is 1 whenever every channel is 0.
    return weights / (weights.x + weights.y + weights.z + weights.w);
}

glm::vec4 MixCamo(const Material& material, glm::vec3 texel) {
    const glm::vec4 weights = CamoWeights(texel);
    glm::vec4 mixed(0.f);
    // Weight i belongs to tint i, so CamoTints has to keep the order black, red, green, blue that
    // CamoWeights returns.
    for (int i = 0; i < 4; ++i) mixed += weights[i] * material.GetColor(Material::CamoTints[i]);
    return mixed * material.Color();
}

const std::shared_ptr<Texture>& SurfaceTexture(const Material& material) {
    return material.GetTexture(material.Shader() == MaterialShader::Camo ? Material::PatternProperty
                                                                         : Material::MainTextureProperty);
}

float SurfaceTileSize(const Material& material) {
    const float size = material.Shader() == MaterialShader::Camo ? material.GetFloat("_DetailScale", 2.f)
                                                                 : material.GetFloat("_MainTexScale", 2.f);
    // SurfaceColor divides by this, so a zero or negative size becomes 1e-4.
    return size > 1e-4f ? size : 1e-4f;
}

glm::vec4 SurfaceColor(const Material& material, glm::vec2 localPoint) {
    const std::shared_ptr<Texture>& texture = SurfaceTexture(material);
    if (!texture || !texture->HasPixels())
        // A camouflage without its pattern is all the black tint's.
        return material.Shader() == MaterialShader::Camo ? MixCamo(material, glm::vec3(0.f)) : material.Color();
    // Image rows run down while local y runs up, hence the minus: with a tile size of 2 the point
    // (1, 0.5) samples (0.5, -0.25).
    const glm::vec2 uv = glm::vec2(localPoint.x, -localPoint.y) / SurfaceTileSize(material);
    const glm::vec4 texel = texture->Pixels().Sample(uv);
    if (material.Shader() == MaterialShader::Camo) {
        glm::vec4 color = MixCamo(material, glm::vec3(texel));
        // The tint weights use only red, green and blue, so the pattern's own transparency has to
        // be brought in here.
        color.a *= texel.a;
        return color;
    }
    return material.Color() * texel;
}

Image BakeSurface(const Material& material, const SurfaceLook& look, glm::vec2 origin, glm::vec2 size, float texelsPerUnit,
                  int maxTexels, bool& opaque) {
    auto texels = [&](float extent) {
        // Rounds up, 1.5 units at 5 texels per unit giving 8, and leaves at least one texel for an
        // empty extent. The inner max keeps clamp's upper bound from falling below its lower one.
        return std::clamp(static_cast<int>(std::ceil(extent * texelsPerUnit)), 1, std::max(1, maxTexels));
    };
    Image image(texels(size.x), texels(size.y));
    opaque = true;
    for (int y = 0; y < image.height; ++y) {
        // Rows run from the top of the rectangle down.
        const float up = 1.f - (static_cast<float>(y) + 0.5f) / static_cast<float>(image.height);
        const float shade = glm::mix(look.bottomShade, look.topShade, up);
        for (int x = 0; x < image.width; ++x) {
            const glm::vec2 at(origin.x + (static_cast<float>(x) + 0.5f) / static_cast<float>(image.width) * size.x, origin.y + up * size.y);
            glm::vec4 color = SurfaceColor(material, at);
            // Shading leaves alpha alone. Clamping comes before the conversion to bytes, which
            // cannot hold a shade or tint that goes above 1.
            color = glm::clamp(glm::vec4(glm::vec3(color) * shade, color.a), glm::vec4(0.f), glm::vec4(1.f));
            const glm::u8vec4 pixel(glm::round(color * 255.f));
            opaque = opaque && pixel.a == 255;
            image.Set(x, y, pixel);
        }
    }
    return image;
}

SurfaceLook LookOf(const Material& material) {
    SurfaceLook look;
    // A camouflage is as dark or light as its tints, whatever its "_Color".
    glm::vec4 base = material.Color();
    if (material.Shader() == MaterialShader::Camo) {
        glm::vec4 tints(0.f);
        // A plain average, a quarter of each tint, however much of the pattern each one covers.
        for (const char* tint : Material::CamoTints) tints += material.GetColor(tint) * 0.25f;
        base *= tints;
    }
    float outlineShade = 0.5f;
    switch (material.Finish()) {
    case Finish::Flat: break;
    case Finish::Metal:
        look.bottomShade = 0.55f;
        look.highlight = 0.45f;
        look.highlightBand = {0.62f, 0.86f};
        look.outlineWidth = 0.025f;
        outlineShade = 0.35f;
        break;
    case Finish::Wood:
        look.bottomShade = 0.72f;
        look.highlight = 0.12f;
        look.highlightBand = {0.6f, 0.9f};
        look.highlightColor = {1.f, 0.93f, 0.8f, 1.f};
        look.outlineWidth = 0.025f;
        outlineShade = 0.42f;
        break;
    case Finish::Polymer:
        look.bottomShade = 0.78f;
        look.highlight = 0.16f;
        look.highlightBand = {0.55f, 0.9f};
        look.outlineWidth = 0.025f;
        outlineShade = 0.4f;
        break;
    }
    look.outlineColor = glm::vec4(glm::vec3(base) * outlineShade, base.a);
    // The finish's value is passed as the fallback, so these reads must stay below the switch.
    look.bottomShade = material.GetFloat("_ShadeBottom", look.bottomShade);
    look.highlight = material.GetFloat("_Highlight", look.highlight);
    look.outlineWidth = material.GetFloat("_OutlineWidth", look.outlineWidth);
    if (material.HasColor("_HighlightColor")) look.highlightColor = material.GetColor("_HighlightColor");
    if (material.HasColor("_OutlineColor")) look.outlineColor = material.GetColor("_OutlineColor");
    return look;
}

} // namespace platform
