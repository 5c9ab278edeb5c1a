/*
 * Paints the scope picture from coloured triangles in the object's local units, back to front: the
 * black surround, the fading rim, then the cross-hair. Ring and Bar do the geometry, and Draw
 * derives their measures from the four sizes that Register has read and checked.
 */
#include "missions/ScopeOverlay.h"

#include "platform/ComponentRegistry.h"
#include "platform/FieldReader.h"
#include "platform/Painter.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <nlohmann/json.hpp>

using platform::LocalVertex;

void ScopeOverlay::Ring(platform::Painter& painter, float inner, float outer, glm::vec4 innerColor,
                        glm::vec4 outerColor) {
    for (int i = 0; i < Segments; ++i) {
        // Each segment spans 360 / 96 = 3.75 degrees. The cast comes first, so the division is
        // done in floats; the last segment ends at the full turn and closes the ring.
        const float a0 = glm::two_pi<float>() * static_cast<float>(i) / Segments;
        const float a1 = glm::two_pi<float>() * static_cast<float>(i + 1) / Segments;
        const glm::vec2 d0(std::cos(a0), std::sin(a0)), d1(std::cos(a1), std::sin(a1));
        const LocalVertex in0{d0 * inner, innerColor}, in1{d1 * inner, innerColor};
        const LocalVertex out0{d0 * outer, outerColor}, out1{d1 * outer, outerColor};
        // The two triangles share the edge from in0 to out1, so together they fill the segment
        // without a gap.
        painter.Triangle(in0, out0, out1);
        painter.Triangle(in0, out1, in1);
    }
}

void ScopeOverlay::Bar(platform::Painter& painter, glm::vec2 low, glm::vec2 high, glm::vec4 color) {
    const LocalVertex a{low, color}, b{{high.x, low.y}, color}, c{high, color}, d{{low.x, high.y}, color};
    painter.Triangle(a, b, c);
    painter.Triangle(a, c, d);
}

void ScopeOverlay::Draw(platform::Painter& painter, platform::DrawContext&) {
    // Written as a negated test so that a NaN radius draws nothing too.
    if (!(_radius > 0)) return;
    painter.Use(nullptr);
    // The black beyond the window reaches past the screen's corners; the rim darkens the window's edge.
    Ring(painter, _radius, std::max(_extent, _radius), _color, _color);
    // A rim wider than the window would give the ring a negative inner radius. With radius 0.01
    // and rim 0.012 it becomes 0.01, and the fade starts at the centre.
    const float rim = std::min(_rim, _radius);
    if (rim > 0) Ring(painter, _radius - rim, _radius, glm::vec4(glm::vec3(_color), 0.f), _color);

    // The cross-hair: thin lines over the middle, thick posts from halfway out to the rim.
    const float r = _radius, w = _lineWidth * 0.5f, post = _lineWidth * 2.5f, inner = _radius * 0.5f;
    // With the default sizes w is 0.0002 and post 0.001, so the lines are 0.0004 wide and the
    // posts 0.002, five times as much.
    Bar(painter, {-r, -w}, {r, w}, _reticleColor);
    // The vertical line comes in two parts that leave out the middle, which the horizontal line
    // has already covered.
    Bar(painter, {-w, -r}, {w, -w}, _reticleColor);
    Bar(painter, {-w, w}, {w, r}, _reticleColor);
    Bar(painter, {-r, -post}, {-inner, post}, _reticleColor);
    Bar(painter, {inner, -post}, {r, post}, _reticleColor);
    // Posts stand on the left, right and -y arms; the +y arm stays a thin line to the rim.
    Bar(painter, {-post, -r}, {post, -inner}, _reticleColor);
}

void ScopeOverlay::WriteState(nlohmann::json& state) const {
    Renderer::WriteState(state);
    state["radius"] = _radius;
    state["extent"] = _extent;
}

void ScopeOverlay::Register(platform::ComponentRegistry& registry) {
    registry.Register<ScopeOverlay>("ScopeOverlay", [](ScopeOverlay& scope, platform::FieldReader& fields) {
        ReadCommonFields(scope, fields);
        // Zero passes: a zero radius makes Draw return early and a zero rim leaves out the fade.
        // The negated test refuses NaN along with negative sizes.
        auto readSize = [&](const char* key, float& value) {
            if (fields.Read(key, value) && !(value >= 0)) fields.Fail(key, "cannot be smaller than nothing");
        };
        readSize("radius", scope._radius);
        readSize("extent", scope._extent);
        readSize("rim", scope._rim);
        readSize("lineWidth", scope._lineWidth);
        fields.Read("color", scope._color);
        fields.Read("reticleColor", scope._reticleColor);
    });
}
