/*
 * Turns the live particles of an effect into textured quads that face the camera. Draw finds the
 * effect on its own object, works out one tint and passes everything to the static DrawParticles,
 * which uses none of a renderer's state and so can be called with plain values. Register fills the
 * same members from content.
 */
#include "platform/ParticleRenderer.h"

#include "platform/Camera.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"
#include "platform/Graphics.h"
#include "platform/Material.h"
#include "platform/Painter.h"
#include "platform/ParticleEffect.h"
#include "platform/Texture.h"

#include <glm/gtc/matrix_transform.hpp>

namespace platform {

void ParticleRenderer::Draw(Painter& painter, DrawContext& context) {
    const ParticleEffect* effect = GetComponent<ParticleEffect>();
    if (!effect || !effect->IsActiveAndEnabled()) return;
    // The colours multiply per channel, and the particle's own colour is multiplied in later.
    // Without a material the factor is white, which changes nothing.
    const glm::vec4 tint = _color * (SharedMaterial() ? SharedMaterial()->Color() : glm::vec4(1.f));
    DrawParticles(*effect, painter, context, _sprite.get(), _blend, tint);
}

void ParticleRenderer::DrawParticles(const ParticleEffect& effect, Painter& painter, DrawContext& context, Texture* sprite,
                                     BlendMode blend, glm::vec4 tint) {
    if (effect.Particles().empty()) return;
    Texture* picture = sprite ? sprite : context.graphics.ParticleTexture().get();
    if (!context.graphics.EnsurePixels(*picture)) return;
    painter.Use(picture, blend);
    // Each particle faces the camera: its quad lies in the camera's own x-y plane.
    const glm::mat4 facing = glm::mat4_cast(context.camera.Transform().Rotation());
    for (const Particle& particle : effect.Particles()) {
        const float half = particle.size * 0.5f;
        if (half <= 0) continue;
        // Read right to left: the quad is turned about its own centre first and then moved to the
        // particle.
        painter.SetTransform(glm::translate(glm::mat4(1.f), particle.position) * facing);
        const glm::vec4 color = particle.color * tint;
        // Size 2 gives corners at -1 and 1. The v coordinate is 1 along the bottom edge and 0
        // along the top.
        const LocalVertex a{{-half, -half}, color, {0, 1}}, b{{half, -half}, color, {1, 1}};
        const LocalVertex c{{half, half}, color, {1, 0}}, d{{-half, half}, color, {0, 0}};
        painter.Triangle(a, b, c);
        painter.Triangle(a, c, d);
    }
}

void ParticleRenderer::Register(ComponentRegistry& registry) {
    registry.Register<ParticleRenderer>("ParticleRenderer", [](ParticleRenderer& renderer, FieldReader& fields) {
        ReadCommonFields(renderer, fields);
        fields.ReadEnum("blend", renderer._blend, {{"alpha", BlendMode::Alpha}, {"additive", BlendMode::Additive}});
        std::string name;
        if (fields.Read("sprite", name)) {
            renderer._sprite = Engine::Current().Graphics().GetTexture(name);
            if (!renderer._sprite) fields.Fail("sprite", "no texture '" + name + "' in " + MaterialLibrary::TextureFile(name));
        }
        fields.Read("color", renderer._color);
    });
}

} // namespace platform
