#pragma once

#include "platform/Renderer.h"

#include <glm/glm.hpp>

namespace platform {
class ComponentRegistry;
}

// What the player sees through the rifle's scope: the world only inside a round window, black around it,
// with a soft dark rim and a cross-hair of thin lines and thick outer posts. It sits on a child of the
// scope's camera, a little in front of it, so that it stays put on the screen while the view turns; it is
// drawn above the world (front). Content:
//   {"type": "ScopeOverlay", "radius": 0.098, "extent": 1.5, "rim": 0.012, "lineWidth": 0.0004,
//    "color": "#000000ff", "reticleColor": "#101010ff"}
// in local units of its object (radius: of the window; extent: how far the black reaches, past the
// screen's corners). The defaults suit a camera of 12 degrees with the overlay one unit in front of it.
class ScopeOverlay : public platform::Renderer {
public:
    static constexpr int Segments = 96;

    ScopeOverlay() { SetFront(true); }

    float Radius() const { return _radius; }
    void SetRadius(float radius) { _radius = radius; }
    float Extent() const { return _extent; }
    float Rim() const { return _rim; }
    float LineWidth() const { return _lineWidth; }

    void Draw(platform::Painter& painter, platform::DrawContext& context) override;
    void WriteState(nlohmann::json& state) const override;
    static void Register(platform::ComponentRegistry& registry);

private:
    void Ring(platform::Painter& painter, float inner, float outer, glm::vec4 innerColor,
              glm::vec4 outerColor);
    void Bar(platform::Painter& painter, glm::vec2 low, glm::vec2 high, glm::vec4 color);

    float _radius = 0.098f;
    float _extent = 1.5f;
    float _rim = 0.012f;
    float _lineWidth = 0.0004f;
    glm::vec4 _color{0.f, 0.f, 0.f, 1.f};
    glm::vec4 _reticleColor{0.06f, 0.06f, 0.06f, 1.f};
};
