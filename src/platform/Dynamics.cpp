#include "platform/Dynamics.h"

#include "platform/Animation.h"
#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/ParticleEffect.h"
#include "platform/Physics2D.h"
#include "platform/Physics3D.h"
#include "platform/Rigidbody2D.h"

#include <box2d/box2d.h>

namespace platform {

namespace {
// Box2D's recommended solver passes for a game.
constexpr int VelocityIterations = 8;
constexpr int PositionIterations = 3;
// Frame times are floats: a frame of exactly five steps must not come out as four and a bit.
constexpr double StepTolerance = 1e-6;
} // namespace

void Dynamics::Advance(float deltaTime) {
    StepPhysics(deltaTime);
    const std::uint64_t frame = _engine.Clock().FrameCount();
    _animations.ForEach([&](Animation& animation) { animation.Advance(deltaTime, frame); });
    _animators.ForEach([&](Animator& animator) { animator.Advance(deltaTime, frame); });
    _particleEffects.ForEach([&](ParticleEffect& effect) { effect.Advance(deltaTime); });
}

void Dynamics::StepPhysics(float deltaTime) {
    // Colliders alone never step the 2D world; it still has to take in their changes.
    if (_bodies2D.Empty()) _engine.Physics2D().SettleChanges();
    _unsteppedTime += deltaTime;
    int steps = 0;
    while (_unsteppedTime + StepTolerance >= _fixedTimeStep) {
        _unsteppedTime -= _fixedTimeStep;
        ++steps;
    }
    if (_unsteppedTime < 0) _unsteppedTime = 0;
    if (steps == 0) return;
    _fixedSteps += static_cast<std::uint64_t>(steps);

    // Code runs only between frames, so transforms are read before the steps and written after them.
    if (!_bodies2D.Empty()) {
        _bodies2D.ForEach([](Rigidbody2D& body) { body.BeforeSteps(); });
        b2World& world = _engine.Physics2D().BoxWorld();
        for (int i = 0; i < steps; ++i) world.Step(_fixedTimeStep, VelocityIterations, PositionIterations);
        _bodies2D.ForEach([](Rigidbody2D& body) { body.AfterSteps(); });
    }
    _engine.Physics3D().Step(steps, _fixedTimeStep);
}

} // namespace platform
