/*
 * Draws a flat rectangle as a grid of coloured or textured cells, and reads and reports the fields
 * that shape it. The function given to the registry fills the private fields from content, and
 * Draw turns them into two triangles per cell on each call, keeping nothing between calls. Size
 * and pivot place the grid in local space, while the two colours are blended by row and multiplied
 * by the material's colour.
 */
#include "platform/PlaneRenderer.h"

#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"
#include "platform/Graphics.h"
#include "platform/Material.h"
#include "platform/MaterialLibrary.h"
#include "platform/Painter.h"
#include "platform/Texture.h"

#include <nlohmann/json.hpp>
#include <string>

namespace platform {

namespace {
// More cells than this draw no better and only cost triangles.
constexpr int MostCells = 256;
} // namespace

void PlaneRenderer::Draw(Painter& painter, DrawContext& context) {
    // A plane whose texture cannot give its pixels draws nothing, while a plane with no texture
    // goes on with a null one.
    const platform::Texture* texture =
        _texture && context.graphics.EnsurePixels(*_texture) ? _texture.get() : nullptr;
    if (_texture && !texture) return;
    const glm::vec4 tint = SharedMaterial() ? SharedMaterial()->Color() : glm::vec4(1.f);
    // The pivot is a fraction of the size: size (40, 200) with pivot (0.5, 1) gives low = (-20,
    // -200), so y runs from -200 up to 0.
    const glm::vec2 low = -_pivot * _size;
    const glm::vec2 cell = _size / glm::vec2(_cells);
    painter.Use(texture);
    for (int row = 0; row < _cells.y; ++row) {
        const float bottom = static_cast<float>(row) / static_cast<float>(_cells.y);
        // Computed just as the next row computes its bottom, so both rows get the same colour on
        // their shared edge and no seam shows.
        const float top = static_cast<float>(row + 1) / static_cast<float>(_cells.y);
        const glm::vec4 bottomColor = glm::mix(_color, _farColor, bottom) * tint;
        const glm::vec4 topColor = glm::mix(_color, _farColor, top) * tint;
        for (int column = 0; column < _cells.x; ++column) {
            const glm::vec2 corner = low + cell * glm::vec2(column, row);
            // uv runs down the picture; local y runs up.
            const LocalVertex bottomLeft{corner, bottomColor, {0, 1}};
            const LocalVertex bottomRight{corner + glm::vec2(cell.x, 0), bottomColor, {1, 1}};
            const LocalVertex topRight{corner + cell, topColor, {1, 0}};
            const LocalVertex topLeft{corner + glm::vec2(0, cell.y), topColor, {0, 0}};
            // Both triangles run counter-clockwise in local x-y, so the whole grid faces one way.
            painter.Triangle(bottomLeft, bottomRight, topRight);
            painter.Triangle(bottomLeft, topRight, topLeft);
        }
    }
}

void PlaneRenderer::WriteState(nlohmann::json& state) const {
    Renderer::WriteState(state);
    state["size"] = {_size.x, _size.y};
    state["cells"] = {_cells.x, _cells.y};
    state["texture"] = _texture ? nlohmann::json(_texture->Name()) : nlohmann::json(nullptr);
}

void PlaneRenderer::Register(ComponentRegistry& registry) {
    registry.Register<PlaneRenderer>("PlaneRenderer", [](PlaneRenderer& plane, FieldReader& fields) {
        ReadCommonFields(plane, fields);
        if (fields.Read("size", plane._size) && (plane._size.x <= 0 || plane._size.y <= 0))
            fields.Fail("size", "must be greater than 0 both ways");
        fields.Read("pivot", plane._pivot);
        // Read as floats so that a fraction such as 2.5 can be noticed and refused instead of
        // being cut to 2.
        glm::vec2 cells(plane._cells);
        if (fields.Read("cells", cells)) {
            const bool whole = cells == glm::floor(cells);
            if (!whole || cells.x < 1 || cells.y < 1 || cells.x > MostCells || cells.y > MostCells)
                fields.Fail("cells",
                            "must be whole numbers from 1 to " + std::to_string(MostCells) + " both ways");
            plane.SetCells(glm::ivec2(cells));
        }
        fields.Read("color", plane._color);
        // Must stand between the two reads: content that gives only "color" then gets an even
        // plane.
        plane._farColor = plane._color;
        fields.Read("farColor", plane._farColor);
        std::string name;
        if (fields.Read("texture", name)) {
            plane._texture = Engine::Current().Graphics().GetTexture(name);
            if (!plane._texture)
                fields.Fail("texture", "no texture '" + name + "' in " + MaterialLibrary::TextureFile(name));
        }
    });
}

} // namespace platform
