#pragma once

#include "platform/Component.h"

#include <glm/glm.hpp>

namespace platform {
class ComponentRegistry;
}

// Keeps a world-space panel at one place of the screen and at one size on it, however the main
// (orthographic) camera is moved or zoomed to frame the gun: its object sits at `viewport` (0..1 from the
// bottom-left corner) in the camera's z = 0 plane, scaled by the camera's size over `referenceSize`.
// Content:
//   {"type": "ViewportAnchor", "viewport": [0.88, 0.6], "referenceSize": 5}
class ViewportAnchor : public platform::Component {
public:
    glm::vec2 Viewport() const { return _viewport; }
    void SetViewport(glm::vec2 viewport) { _viewport = viewport; }
    // Puts the object at its place now rather than at the end of the frame.
    void Place();

    static void Register(platform::ComponentRegistry& registry);

protected:
    void OnEnable() override { Place(); }
    void LateUpdate() override { Place(); }

private:
    glm::vec2 _viewport{0.5f};
    float _referenceSize = 5;
};
