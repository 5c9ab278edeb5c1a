/*
 * Draws UI rectangles as pairs of triangles in screen pixels, faded by the canvas groups' alpha.
 * An image chooses its texture, sets it on the painter and passes its placed rectangle to
 * DrawQuad. DrawQuad is static and takes everything it needs as arguments, so it can serve other
 * graphics too.
 */
#include "platform/ui/Graphic.h"

#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"
#include "platform/Graphics.h"
#include "platform/MaterialLibrary.h"
#include "platform/Painter.h"
#include "platform/Texture.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
// Turned by less than this the element counts as upright, and its rectangle is clipped exactly.
constexpr float UprightTolerance = 1e-4f;
} // namespace

void Graphic::DrawQuad(const UiPlacement& placement, UiDrawContext& context, UiRect local, glm::vec2 uvLow,
                       glm::vec2 uvHigh, glm::vec4 color) {
    // `color` is a copy, so the group alpha is never stored in the graphic and cannot build up
    // from frame to frame.
    color.a *= context.alpha;
    if (color.a <= 0 || local.Size().x <= 0 || local.Size().y <= 0) return;
    // uv: low corner of the rectangle is the bottom-left, whose v is the high one.
    const glm::vec2 uvBottomLeft(uvLow.x, uvHigh.y), uvTopRight(uvHigh.x, uvLow.y);
    const glm::mat4& m = placement.toScreen;
    // glm indexes by column first, so these are the terms that mix x into y and y into x.
    const bool upright = std::abs(m[0][1]) < UprightTolerance && std::abs(m[1][0]) < UprightTolerance;
    if (upright) {
        UiRect screen{placement.ToScreen(local.min), placement.ToScreen(local.max)};
        glm::vec2 uvA = uvBottomLeft, uvB = uvTopRight;
        if (context.clip) {
            const UiRect clipped{glm::max(screen.min, context.clip->min), glm::min(screen.max, context.clip->max)};
            // Nothing is left inside the clip. Past this point the element has a width and height
            // above zero on screen, which the divisions by `span` need.
            if (clipped.min.x >= clipped.max.x || clipped.min.y >= clipped.max.y) return;
            const glm::vec2 span = screen.Size();
            const glm::vec2 low = (clipped.min - screen.min) / span, high = (clipped.max - screen.min) / span;
            // The uv range is cut in the same proportion as the rectangle, so the texture is
            // cropped and not squeezed. A rectangle from x 100 to 300 clipped at 150 has a low
            // share of 50 / 200 = 0.25, which moves its left u from 0 to 0.25.
            uvA = glm::mix(uvBottomLeft, uvTopRight, low);
            uvB = glm::mix(uvBottomLeft, uvTopRight, high);
            screen = clipped;
        }
        // The corners run bottom-left, bottom-right, top-right, top-left, and both triangles share
        // the diagonal from a to c.
        const LocalVertex a{screen.min, color, uvA}, b{{screen.max.x, screen.min.y}, color, {uvB.x, uvA.y}};
        const LocalVertex c{screen.max, color, uvB}, d{{screen.min.x, screen.max.y}, color, {uvA.x, uvB.y}};
        context.painter.Triangle(a, b, c);
        context.painter.Triangle(a, c, d);
        return;
    }
    // Turned elements (a spinning icon) are drawn whole.
    const LocalVertex a{placement.ToScreen(local.min), color, uvBottomLeft};
    const LocalVertex b{placement.ToScreen({local.max.x, local.min.y}), color, {uvTopRight.x, uvBottomLeft.y}};
    const LocalVertex c{placement.ToScreen(local.max), color, uvTopRight};
    const LocalVertex d{placement.ToScreen({local.min.x, local.max.y}), color, {uvBottomLeft.x, uvTopRight.y}};
    context.painter.Triangle(a, b, c);
    context.painter.Triangle(a, c, d);
}

void Graphic::ReadCommonFields(Graphic& graphic, FieldReader& fields) {
    fields.Read("color", graphic._color);
    fields.Read("raycastTarget", graphic._raycastTarget);
}

void UiImage::DrawUi(const UiPlacement& placement, UiDrawContext& context) {
    // Without a sprite, or when its pixels cannot be had, the texture is null and the image is
    // drawn as a plain colour.
    const Texture* texture = _sprite && context.graphics.EnsurePixels(*_sprite) ? _sprite.get() : nullptr;
    // The texture has to be set before DrawQuad sends its triangles to the painter.
    context.painter.Use(texture);
    DrawQuad(placement, context, placement.rect, {0, 0}, {1, 1}, Color());
}

void UiImage::Register(ComponentRegistry& registry) {
    registry.Register<UiImage>("Image", [](UiImage& image, FieldReader& fields) {
        ReadCommonFields(image, fields);
        std::string name;
        if (fields.Read("sprite", name)) {
            image._sprite = Engine::Current().Graphics().GetTexture(name);
            // A misspelt name is reported against its field, so it does not pass for an image that
            // was meant to be plain.
            if (!image._sprite) fields.Fail("sprite", "no texture '" + name + "' in " + MaterialLibrary::TextureFile(name));
        }
    });
}

} // namespace platform
