/*
 * Draws a polygon, rounded rectangle or circle with the shading of its material. The setters
 * record the shape and end with Changed; Build later derives outline, triangles and bounds, and
 * does nothing while _geometryReady is set. The getters and Draw call Build before they read those
 * results. Draw paints the body, the streak of light, the glow and the outline in that order, with
 * Surface supplying a cached texture when the material has a pattern. Register fills a renderer
 * from fields through the same setters.
 */
#include "platform/ShapeRenderer.h"

#include "platform/ComponentRegistry.h"
#include "platform/Error.h"
#include "platform/FieldReader.h"
#include "platform/Graphics.h"
#include "platform/Material.h"
#include "platform/Painter.h"
#include "platform/Shading.h"
#include "platform/ShapeGeometry.h"
#include "platform/Texture.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace platform {

namespace {
constexpr int CircleSegments = 40;
constexpr int CornerSegments = 6;
// Baked patterns stay below this many texels each way.
constexpr int MaxSurfaceTexels = 512;
// Where the streak of light is brightest, as a fraction of its band from the bottom.
constexpr float HighlightPeak = 0.6f;
} // namespace

// Triangulating first lets an outline that crosses itself or has no area throw while the old shape
// is still in place. Build looks up the shifted, counter-clockwise corners, so a polygon with an
// offset is triangulated again there.
void ShapeRenderer::SetPolygon(std::vector<glm::vec2> points) {
    SharedTriangulation(points); // fails before anything changes
    _shape = ShapeKind::Polygon;
    _points = std::move(points);
    Changed();
}

// Takes sizes the field reader refuses: a negative side loses its sign, and a zero side leaves no
// area, so nothing is drawn. Too large a radius is stored as given and cut down when the outline
// is built.
void ShapeRenderer::SetRoundedRectangle(glm::vec2 size, float cornerRadius) {
    _shape = ShapeKind::RoundedRectangle;
    _size = glm::abs(size);
    _cornerRadius = std::max(cornerRadius, 0.f);
    Changed();
}

void ShapeRenderer::SetCircle(float radius) {
    _shape = ShapeKind::Circle;
    _radius = std::abs(radius);
    Changed();
}

void ShapeRenderer::SetOffset(glm::vec2 offset) {
    // Kept apart from _points, which stay unshifted, so a second call replaces the first offset
    // and does not add to it.
    _offset = offset;
    Changed();
}

void ShapeRenderer::Build() const {
    if (_geometryReady) return;
    _triangles.clear();
    switch (_shape) {
    case ShapeKind::Polygon:
        _outline = _points;
        for (glm::vec2& point : _outline) point += _offset;
        // StrokeInside finds the inner side from the winding, so a clockwise polygon is turned
        // round before anything uses it.
        if (TwiceSignedArea(_outline) < 0) std::reverse(_outline.begin(), _outline.end());
        _triangles = *SharedTriangulation(_outline);
        break;
    case ShapeKind::RoundedRectangle:
        _outline = RoundedRectangleOutline(_offset, _size, _cornerRadius, CornerSegments);
        break;
    case ShapeKind::Circle: _outline = CircleOutline(_offset, _radius, CircleSegments); break;
    }
    // Rectangles and circles are convex, so the cheaper strip will do. One without area keeps an
    // empty triangle list, which makes Draw stop early.
    if (_shape != ShapeKind::Polygon && TwiceSignedArea(_outline) > 0) _triangles = StripConvex(_outline);
    _min = _max = _outline.empty() ? _offset : _outline[0];
    for (glm::vec2 point : _outline) {
        _min = glm::min(_min, point);
        _max = glm::max(_max, point);
    }
    // The serial is part of the key in Surface, so a pattern baked for the former bounds is not
    // used again.
    _geometrySerial = NextSerial();
    // Set last, so that an exception above leaves the geometry to be built again on the next call.
    _geometryReady = true;
}

// The reference is to the renderer's own list, which a later Build refills; copy it to keep it
// across a change of shape.
const std::vector<glm::vec2>& ShapeRenderer::Outline() const {
    Build();
    return _outline;
}

const std::vector<glm::vec2>& ShapeRenderer::Triangles() const {
    Build();
    return _triangles;
}

glm::vec2 ShapeRenderer::BoundsMin() const {
    Build();
    return _min;
}

glm::vec2 ShapeRenderer::BoundsMax() const {
    Build();
    return _max;
}

// Returns the baked pattern, or null when the material has none with pixels, in which case Draw
// shades a plain colour. Needs Build to have run, since it reads the bounds and the geometry
// serial.
const Texture* ShapeRenderer::Surface(const platform::Material& material, const SurfaceLook& look,
                                      DrawContext& context, float pixelsPerUnit) {
    const std::shared_ptr<Texture>& pattern = SurfaceTexture(material);
    if (!pattern || !context.graphics.EnsurePixels(*pattern)) return nullptr;
    // As fine as the screen shows it (the canvas may not smooth it), in steps of half again so that a
    // zoom does not bake it every frame; never coarser than the pattern's own texels.
    const float patternDensity = static_cast<float>(pattern->Width()) / SurfaceTileSize(material);
    // At 40 pixels per unit the logarithm gives 9.1, so step 10 and 1.5^10, about 57.7 texels per
    // unit; the step then holds from about 38.5 to 57.6 pixels. The floor of 1 keeps the logarithm
    // from going negative, which an unsigned step could not hold.
    const auto step =
        static_cast<std::uint64_t>(std::ceil(std::log(std::max(pixelsPerUnit, 1.f)) / std::log(1.5f)));
    const float texelsPerUnit = std::max(patternDensity, std::pow(1.5f, static_cast<float>(step)));
    // Everything the bake depends on. The look has no entry of its own because Draw derives it
    // from the same material, whose serial stands for it.
    const std::uint64_t key[4] = {material.Serial(), pattern->Serial(), _geometrySerial, step};
    if (!_surface || !std::equal(key, key + 4, _surfaceKey)) {
        Image pixels =
            BakeSurface(material, look, _min, _max - _min, texelsPerUnit, MaxSurfaceTexels, _surfaceOpaque);
        if (_surface)
            _surface->SetPixels(std::move(pixels));
        else
            _surface = std::make_shared<Texture>(Name() + " surface", std::move(pixels));
        // Stored only after the bake has succeeded, so a failed one is tried again.
        std::copy(key, key + 4, _surfaceKey);
    }
    return _surface.get();
}

void ShapeRenderer::Draw(Painter& painter, DrawContext& context) {
    const std::shared_ptr<platform::Material>& material = SharedMaterial();
    if (!material) return;
    Build();
    if (_triangles.empty()) return;
    const SurfaceLook look = LookOf(*material);
    const Texture* surface =
        Surface(*material, look, context, painter.PixelsPerUnit(_min + (_max - _min) * 0.5f));
    // Keeps the divisions by the extent below from dividing by zero when the shape is flat in one
    // direction.
    const glm::vec2 extent = glm::max(_max - _min, glm::vec2(1e-6f));

    // A baked pattern carries its shading and is drawn as it is; a plain colour is shaded corner by corner.
    const glm::vec4 base = surface ? glm::vec4(1.f) : SurfaceColor(*material, glm::vec2(0.f));
    // What has no transparency replaces what is below: the same pixels, and the software renderer draws
    // it faster than a blend.
    painter.Use(surface, (surface ? _surfaceOpaque : base.a >= 1.f) ? BlendMode::Opaque : BlendMode::Alpha);
    // Texture coordinates span the bounds, with v at 0 on the top edge to match the top-down rows
    // of BakeSurface. With shades of 0.55 at the bottom and 1 at the top, a corner at half height
    // gets 0.775.
    auto corner = [&](glm::vec2 point) {
        const float shade =
            surface ? 1.f : glm::mix(look.bottomShade, look.topShade, (point.y - _min.y) / extent.y);
        return LocalVertex{point,
                           glm::vec4(glm::vec3(base) * shade, base.a),
                           {(point.x - _min.x) / extent.x, (_max.y - point.y) / extent.y}};
    };
    for (std::size_t i = 0; i + 2 < _triangles.size(); i += 3)
        painter.Triangle(corner(_triangles[i]), corner(_triangles[i + 1]), corner(_triangles[i + 2]));

    if (look.highlight > 0) {
        painter.Use(nullptr);
        // For a shape from y = 0 to 2 and a band of 0.62 to 0.86, the streak runs from 1.24 to
        // 1.72 with its peak at 1.528.
        const float bottom = _min.y + look.highlightBand.x * extent.y;
        const float top = _min.y + look.highlightBand.y * extent.y;
        const float peak = glm::mix(bottom, top, HighlightPeak);
        // Light rises from nothing at the band's edges to its full strength at the peak.
        auto streak = [&](float from, float to, float fromAlpha, float toAlpha) {
            _scratch.clear();
            // Clipping the body's own triangles keeps the streak inside the shape, whatever its
            // outline.
            ClipToBand(_triangles, from, to, _scratch);
            auto lit = [&](glm::vec2 point) {
                const float alpha = glm::mix(
                    fromAlpha, toAlpha, std::clamp((point.y - from) / std::max(to - from, 1e-6f), 0.f, 1.f));
                return LocalVertex{point, glm::vec4(glm::vec3(look.highlightColor),
                                                    look.highlightColor.a * alpha * look.highlight)};
            };
            for (std::size_t i = 0; i + 2 < _scratch.size(); i += 3)
                painter.Triangle(lit(_scratch[i]), lit(_scratch[i + 1]), lit(_scratch[i + 2]));
        };
        // Both halves have full strength at the peak, so they meet without a visible step.
        streak(bottom, peak, 0.f, 1.f);
        streak(peak, top, 1.f, 0.f);
    }

    if (Glow() > 0) {
        painter.Use(nullptr);
        // One warm colour for the whole shape, its opacity growing with Glow(). The outline is
        // drawn afterwards and so is not tinted by it.
        const LocalVertex lit{{}, glm::vec4(1.f, 0.92f, 0.7f, GlowAlpha * Glow())};
        for (std::size_t i = 0; i + 2 < _triangles.size(); i += 3) {
            LocalVertex a = lit, b = lit, c = lit;
            a.position = _triangles[i];
            b.position = _triangles[i + 1];
            c.position = _triangles[i + 2];
            painter.Triangle(a, b, c);
        }
    }

    // A negative _outlineWidth means the look decides, while 0 turns the outline off. The cap
    // stops the bands on opposite sides of a rectangle from meeting: a side of 1 allows 0.45 each
    // and leaves 0.1 between them.
    const float width = std::min(_outlineWidth >= 0 ? _outlineWidth : look.outlineWidth,
                                 0.45f * std::min(extent.x, extent.y));
    if (width > 0) {
        // StrokeInside appends, so the streak's triangles have to be cleared out first.
        _scratch.clear();
        StrokeInside(_outline, width, _scratch);
        painter.Use(nullptr, look.outlineColor.a >= 1.f ? BlendMode::Opaque : BlendMode::Alpha);
        const LocalVertex line{{}, look.outlineColor};
        for (std::size_t i = 0; i + 2 < _scratch.size(); i += 3) {
            LocalVertex a = line, b = line, c = line;
            a.position = _scratch[i];
            b.position = _scratch[i + 1];
            c.position = _scratch[i + 2];
            painter.Triangle(a, b, c);
        }
    }
}

void ShapeRenderer::WriteState(nlohmann::json& state) const {
    Renderer::WriteState(state);
    static const char* const names[] = {"polygon", "roundedRectangle", "circle"};
    // The array is indexed by the enumerator's value, so its order must follow ShapeKind. The
    // names are the ones Register accepts.
    state["shape"] = names[static_cast<int>(_shape)];
}

void ShapeRenderer::Register(ComponentRegistry& registry) {
    registry.Register<ShapeRenderer>("ShapeRenderer", [](ShapeRenderer& shape, FieldReader& fields) {
        ReadCommonFields(shape, fields);
        // The kind is read first because it decides which other fields are required; the initial
        // value is only a placeholder for ReadEnum to fill.
        ShapeKind kind = ShapeKind::RoundedRectangle;
        if (!fields.ReadEnum("shape", kind,
                             {{"polygon", ShapeKind::Polygon},
                              {"roundedRectangle", ShapeKind::RoundedRectangle},
                              {"circle", ShapeKind::Circle}}))
            fields.Fail("shape", "missing required field (polygon, roundedRectangle or circle)");
        switch (kind) {
        case ShapeKind::Polygon: {
            std::vector<glm::vec2> points;
            fields.Require("points", points);
            try {
                shape.SetPolygon(std::move(points));
            } catch (const Error& error) {
                // Reports the triangulation's Error against the field that holds the bad corners.
                fields.Fail("points", error.what());
            }
            break;
        }
        case ShapeKind::RoundedRectangle: {
            glm::vec2 size{1.f};
            float radius = 0;
            fields.Require("size", size);
            fields.Read("cornerRadius", radius);
            // Checked here because SetRoundedRectangle would quietly take the absolute value of a
            // negative size.
            if (size.x <= 0 || size.y <= 0) fields.Fail("size", "must be greater than 0 both ways");
            if (radius < 0) fields.Fail("cornerRadius", "must not be negative");
            shape.SetRoundedRectangle(size, radius);
            break;
        }
        case ShapeKind::Circle: {
            float radius = 0;
            fields.Require("radius", radius);
            if (radius <= 0) fields.Fail("radius", "must be greater than 0");
            shape.SetCircle(radius);
            break;
        }
        }
        glm::vec2 offset{0.f};
        if (fields.Read("offset", offset)) shape.SetOffset(offset);
        // Written directly, without Changed, because Build does not use the width and Draw reads
        // it afresh each time.
        fields.Read("outlineWidth", shape._outlineWidth);
    });
}

} // namespace platform
