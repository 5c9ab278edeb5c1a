#pragma once

#include "platform/Component.h"
#include "platform/ui/RectTransform.h"

#include <glm/glm.hpp>

#include <optional>

namespace platform {

class FieldReader;
class Graphics;
class Painter;
class Texture;

// What a UI element may use while it draws: the painter stands in screen pixels.
struct UiDrawContext {
    Painter& painter;
    platform::Graphics& graphics;
    float alpha = 1;                // the canvas groups' alpha above the element
    std::optional<UiRect> clip;     // screen pixels outside a scroll view's viewport are left out
};

// Base of what a canvas draws: a colour over the element's rectangle, and whether touches stop at it.
// Content fields every graphic takes: "color" ("#rrggbbaa", white), "raycastTarget" (true).
class Graphic : public Component {
public:
    glm::vec4 Color() const { return _color; }
    void SetColor(glm::vec4 color) { _color = color; }
    float Alpha() const { return _color.a; }
    void SetAlpha(float alpha) { _color.a = alpha; }
    // Touches over it are over UI (the hit test) and go to the controls above it.
    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool target) { _raycastTarget = target; }

    virtual void DrawUi(const UiPlacement& placement, UiDrawContext& context) = 0;

    // A textured rectangle, local corners and uv corners (v down), clipped to the context's rectangle.
    static void DrawQuad(const UiPlacement& placement, UiDrawContext& context, UiRect local, glm::vec2 uvLow,
                         glm::vec2 uvHigh, glm::vec4 color);

protected:
    static void ReadCommonFields(Graphic& graphic, FieldReader& fields);

private:
    glm::vec4 _color{1.f};
    bool _raycastTarget = true;
};

// A plain colour or a texture stretched over the rectangle. Content:
//   {"type": "Image", "color": "#ffffffff", "sprite": "ui/panel", "raycastTarget": true}
class UiImage : public Graphic {
public:
    const std::shared_ptr<Texture>& Sprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<Texture> sprite) { _sprite = std::move(sprite); }

    void DrawUi(const UiPlacement& placement, UiDrawContext& context) override;
    static void Register(ComponentRegistry& registry);

private:
    std::shared_ptr<Texture> _sprite;
};

} // namespace platform
