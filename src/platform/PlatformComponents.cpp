/*
 * Passes one registry through the registration function of each built-in component or group of
 * components, so that content can use them; how a type reads its fields stays with the type, as in
 * PlaneRenderer::Register.
 */
#include "platform/PlatformComponents.h"

#include "platform/Animation.h"
#include "platform/Animator.h"
#include "platform/AudioSource.h"
#include "platform/Camera.h"
#include "platform/Collider3D.h"
#include "platform/ComponentRegistry.h"
#include "platform/ParticleEffect.h"
#include "platform/ParticleRenderer.h"
#include "platform/Physics2D.h"
#include "platform/PlaneRenderer.h"
#include "platform/Rigidbody.h"
#include "platform/Rigidbody2D.h"
#include "platform/ShapeRenderer.h"
#include "platform/SpriteRenderer.h"
#include "platform/TextRenderer.h"
#include "platform/ui/UiComponents.h"

namespace platform {

// A new platform component needs its include and its call here. Nothing is caught, so an exception
// from one call leaves the ones below it unregistered.
void RegisterPlatformComponents(ComponentRegistry& registry) {
    Camera::Register(registry);
    RegisterPhysics2DComponents(registry);
    RegisterPhysics3DComponents(registry);
    Animation::Register(registry);
    Animator::Register(registry);
    ParticleEffect::Register(registry);
    AudioSource::Register(registry);
    Rigidbody2D::Register(registry);
    Ground2D::Register(registry);
    Rigidbody::Register(registry);
    ShapeRenderer::Register(registry);
    SpriteRenderer::Register(registry);
    PlaneRenderer::Register(registry);
    TextRenderer::Register(registry);
    ParticleRenderer::Register(registry);
    RegisterUiComponents(registry);
}

} // namespace platform
