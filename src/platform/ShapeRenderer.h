#pragma once

#include "platform/Renderer.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

namespace platform {

class ComponentRegistry;
class Texture;
struct SurfaceLook;

enum class ShapeKind { Polygon, RoundedRectangle, Circle };

// A flat shape filled with its material: the surface colour or pattern, shaded from top to bottom and
// streaked with light by the material's finish, with a darker line along its inside edge. Content:
//   {"type": "ShapeRenderer", "shape": "polygon", "points": [[0, 0], [2, 0], [2, 0.5], [0.3, 0.6]]}
//   {"type": "ShapeRenderer", "shape": "roundedRectangle", "size": [4, 0.6], "cornerRadius": 0.1}
//   {"type": "ShapeRenderer", "shape": "circle", "radius": 0.25}
// each with "offset" ([x, y], where the shape's origin sits in the local plane), "outlineWidth" (local
// units; the finish's own width when left out) and the fields every renderer takes. A shape without a
// material is not drawn.
class ShapeRenderer : public Renderer {
public:
    // The opacity of the glow's light at full glow: enough to see, not enough to hide the part.
    static constexpr float GlowAlpha = 0.22f;

    ShapeKind Shape() const { return _shape; }
    // Fails with an Error when the corners enclose no area or the edges cross.
    void SetPolygon(std::vector<glm::vec2> points);
    void SetRoundedRectangle(glm::vec2 size, float cornerRadius = 0);
    void SetCircle(float radius);

    const std::vector<glm::vec2>& Points() const { return _points; }
    glm::vec2 Size() const { return _size; }
    float CornerRadius() const { return _cornerRadius; }
    float Radius() const { return _radius; }
    glm::vec2 Offset() const { return _offset; }
    void SetOffset(glm::vec2 offset);

    // Negative: the material's finish decides.
    float OutlineWidth() const { return _outlineWidth; }
    void SetOutlineWidth(float width) { _outlineWidth = width; }

    // The shape's edge, counter-clockwise in local units, curves as short straight pieces.
    const std::vector<glm::vec2>& Outline() const;
    // The filled area as triangles (three corners each).
    const std::vector<glm::vec2>& Triangles() const;
    glm::vec2 BoundsMin() const;
    glm::vec2 BoundsMax() const;

    void Draw(Painter& painter, DrawContext& context) override;
    void WriteState(nlohmann::json& state) const override;
    static void Register(ComponentRegistry& registry);

private:
    void Changed() { _geometryReady = false; }
    void Build() const;
    // The material's pattern over the shape, made again when the material, its pattern, the shape or (much)
    // its size on the screen change.
    const Texture* Surface(const platform::Material& material, const SurfaceLook& look, DrawContext& context,
                           float pixelsPerUnit);

    ShapeKind _shape = ShapeKind::RoundedRectangle;
    std::vector<glm::vec2> _points;
    glm::vec2 _size{1.f, 1.f};
    float _cornerRadius = 0;
    float _radius = 0.5f;
    glm::vec2 _offset{0.f};
    float _outlineWidth = -1;

    mutable bool _geometryReady = false;
    mutable std::uint64_t _geometrySerial = 0;
    mutable std::vector<glm::vec2> _outline;
    mutable std::vector<glm::vec2> _triangles;
    mutable glm::vec2 _min{0.f};
    mutable glm::vec2 _max{0.f};

    std::shared_ptr<Texture> _surface;
    std::uint64_t _surfaceKey[4] = {0, 0, 0, 0}; // material, pattern and geometry serials, and texel density
    bool _surfaceOpaque = false;
    std::vector<glm::vec2> _scratch;
};

} // namespace platform
