#pragma once

#include "platform/Canvas.h"
#include "platform/Renderer.h"

#include <glm/glm.hpp>

#include <memory>

namespace platform {

class ComponentRegistry;
class ParticleEffect;
class Texture;

// How the particles of the effect on the same object are drawn: each a picture facing the camera, its
// particle's size across, tinted by the particle's colour. Content:
//   {"type": "ParticleRenderer", "blend": "additive", "sprite": "Smoke", "color": "#ffffffff"}
// plus the fields every renderer takes. Without "sprite" a particle is a soft round dot. An effect on an
// object without a ParticleRenderer is drawn as the defaults say: soft dots, blended by opacity, sorting
// order 0.
class ParticleRenderer : public Renderer {
public:
    BlendMode Blend() const { return _blend; }
    void SetBlend(BlendMode blend) { _blend = blend; }
    const std::shared_ptr<Texture>& Sprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<Texture> sprite) { _sprite = std::move(sprite); }
    glm::vec4 Color() const { return _color; }
    void SetColor(glm::vec4 color) { _color = color; }

    void Draw(Painter& painter, DrawContext& context) override;
    static void Register(ComponentRegistry& registry);

    // Draws the live particles of `effect` (world positions) with `sprite` (null: the soft dot).
    static void DrawParticles(const ParticleEffect& effect, Painter& painter, DrawContext& context, Texture* sprite,
                              BlendMode blend, glm::vec4 tint);

private:
    BlendMode _blend = BlendMode::Alpha;
    std::shared_ptr<Texture> _sprite;
    glm::vec4 _color{1.f};
};

} // namespace platform
