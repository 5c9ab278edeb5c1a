/*
 * Draws a textured rectangle as two triangles in the object's local plane and fills its settings
 * from content. Draw works everything out from the fields on each call, so a value changed through
 * a setter shows at the next draw with nothing to rebuild. Register ties the type name to a loader
 * that reads the common renderer fields first and its own after them.
 */
#include "platform/SpriteRenderer.h"

#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"
#include "platform/Graphics.h"
#include "platform/Material.h"
#include "platform/Painter.h"
#include "platform/Texture.h"

#include <nlohmann/json.hpp>

namespace platform {

void SpriteRenderer::Draw(Painter& painter, DrawContext& context) {
    if (!_sprite || !context.graphics.EnsurePixels(*_sprite)) return;
    const glm::vec2 size = _size != glm::vec2(0.f)
                               ? _size
                               : glm::vec2(static_cast<float>(_sprite->Width()), static_cast<float>(_sprite->Height())) / PixelsPerUnit;
    const glm::vec4 color = _color * (SharedMaterial() ? SharedMaterial()->Color() : glm::vec4(1.f));
    // The pivot lands on the local origin: pivot (0.5, 0.5) with size (0.6, 0.2) gives corners
    // (-0.3, -0.1) and (0.3, 0.1).
    const glm::vec2 low = -_pivot * size;
    const glm::vec2 high = low + size;
    // uv runs down the picture; local y runs up.
    const float u0 = _flipX ? 1.f : 0.f, u1 = 1.f - u0;
    // A flip swaps texture coordinates and leaves the corners alone, so the pivot keeps its place.
    const float vBottom = _flipY ? 0.f : 1.f, vTop = 1.f - vBottom;
    const LocalVertex bottomLeft{low, color, {u0, vBottom}};
    const LocalVertex bottomRight{{high.x, low.y}, color, {u1, vBottom}};
    const LocalVertex topRight{high, color, {u1, vTop}};
    const LocalVertex topLeft{{low.x, high.y}, color, {u0, vTop}};
    painter.Use(_sprite.get());
    painter.Triangle(bottomLeft, bottomRight, topRight);
    painter.Triangle(bottomLeft, topRight, topLeft);
}

void SpriteRenderer::WriteState(nlohmann::json& state) const {
    Renderer::WriteState(state);
    state["sprite"] = _sprite ? nlohmann::json(_sprite->Name()) : nlohmann::json(nullptr);
}

void SpriteRenderer::Register(ComponentRegistry& registry) {
    registry.Register<SpriteRenderer>("SpriteRenderer", [](SpriteRenderer& sprite, FieldReader& fields) {
        ReadCommonFields(sprite, fields);
        std::string name;
        if (fields.Read("sprite", name)) {
            sprite._sprite = Engine::Current().Graphics().GetTexture(name);
            if (!sprite._sprite) fields.Fail("sprite", "no texture '" + name + "' in " + MaterialLibrary::TextureFile(name));
        }
        // Checked only when the field is given: left out, the size stays zero and Draw uses the
        // pixel size, while a written [0, 0] is refused.
        if (fields.Read("size", sprite._size) && (sprite._size.x <= 0 || sprite._size.y <= 0))
            fields.Fail("size", "must be greater than 0 both ways");
        fields.Read("pivot", sprite._pivot);
        fields.Read("color", sprite._color);
        fields.Read("flipX", sprite._flipX);
        fields.Read("flipY", sprite._flipY);
    });
}

} // namespace platform
