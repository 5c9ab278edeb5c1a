#pragma once

#include "platform/Renderer.h"

#include <glm/glm.hpp>

#include <memory>

namespace platform {

class ComponentRegistry;
class Texture;

// A picture on a rectangle of the local plane, tinted by its colour and its material's "_Color". Content:
//   {"type": "SpriteRenderer", "sprite": "Cartridge", "size": [0.6, 0.15], "pivot": [0.5, 0.5],
//    "color": "#ffffffff", "flipX": false, "flipY": false}
// plus the fields every renderer takes; "sprite" names content/textures/<name>.png. Without "size" the
// picture is 100 of its pixels to the unit.
class SpriteRenderer : public Renderer {
public:
    static constexpr float PixelsPerUnit = 100.f;

    const std::shared_ptr<Texture>& Sprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<Texture> sprite) { _sprite = std::move(sprite); }
    // Local units; zero: from the picture's pixels.
    glm::vec2 Size() const { return _size; }
    void SetSize(glm::vec2 size) { _size = size; }
    // The point of the picture at the object's origin, (0, 0) its bottom-left and (1, 1) its top-right.
    glm::vec2 Pivot() const { return _pivot; }
    void SetPivot(glm::vec2 pivot) { _pivot = pivot; }
    glm::vec4 Color() const { return _color; }
    void SetColor(glm::vec4 color) { _color = color; }
    bool FlipX() const { return _flipX; }
    void SetFlipX(bool flip) { _flipX = flip; }
    bool FlipY() const { return _flipY; }
    void SetFlipY(bool flip) { _flipY = flip; }

    void Draw(Painter& painter, DrawContext& context) override;
    void WriteState(nlohmann::json& state) const override;
    static void Register(ComponentRegistry& registry);

private:
    std::shared_ptr<Texture> _sprite;
    glm::vec2 _size{0.f};
    glm::vec2 _pivot{0.5f};
    glm::vec4 _color{1.f};
    bool _flipX = false;
    bool _flipY = false;
};

} // namespace platform
