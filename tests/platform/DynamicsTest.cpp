/*
 * Checks that animation, particles and both kinds of rigid body advance together by game time. The
 * fixture starts one of each, chosen so that its state tells how much time it has seen, and
 * ExpectProgress compares them all with the same number of seconds. Tests change the clock's time
 * scale and step frames of 0.1 s of real time. Physics moves in fixed steps, and time short of a
 * full step is carried over.
 */
#include "platform/Dynamics.h"

#include "platform/Animation.h"
#include "platform/ParticleEffect.h"
#include "platform/Rigidbody.h"
#include "platform/Rigidbody2D.h"
#include "support/EngineFixture.h"
#include "support/Need.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// One of everything that moves by itself, all started at once.
class DynamicsTest : public EngineTest {
protected:
    DynamicsTest() {
        auto slide = std::make_shared<AnimationClip>("Slide");
        // Only x is animated, from 0 to 2 over two seconds, so the position in x equals the clip's
        // time.
        slide->AddCurve({"", AnimatedProperty::LocalPosition, {true, false, false}, {{0, {0, 0, 0}}, {2, {2, 0, 0}}}});
        animated.AddComponent<Animation>().AddClip(slide);
        animated.GetComponent<Animation>()->Play("Slide");

        ParticleEffect& smoke = effect.AddComponent<ParticleEffect>();
        // A single particle that lives 5 s outlasts the one second of game time the tests run, so
        // its age can be read at every check.
        smoke.Settings().burst = 1;
        smoke.Settings().lifetime = {5, 5};
        smoke.Settings().speed = {1, 1};
        smoke.Play();

        falling2D.AddComponent<Rigidbody2D>();
        falling3D.AddComponent<Rigidbody>();
    }

    // Where each has got to: the clip's time, the particle's age and the two falls.
    void ExpectProgress(float seconds, const char* where) {
        // Rounds instead of truncating, since a quotient such as 0.5 / 0.02 may come out just
        // under 25.
        const int steps = static_cast<int>(std::lround(seconds / Dynamics::DefaultFixedTimeStep));
        const float h = Dynamics::DefaultFixedTimeStep;
        // Each step adds to the speed first and then moves by it, so the fall is g * h * h * (1 +
        // 2 + ... + n). For 25 steps of 0.02 s that is 1.2753, where the continuous formula gives
        // 1.2263, a difference well beyond the tolerance.
        const float fall = 9.81f * h * h * static_cast<float>(steps * (steps + 1)) / 2;
        EXPECT_NEAR(animated.Transform().LocalPosition().x, seconds, 1e-4f) << where;
        const auto& particles = Need(effect.GetComponent<ParticleEffect>()).Particles();
        ASSERT_EQ(particles.size(), 1u) << where;
        EXPECT_NEAR(particles[0].age, seconds, 1e-4f) << where;
        EXPECT_NEAR(falling2D.Transform().Position().y, -fall, 1e-3f) << where;
        EXPECT_NEAR(falling3D.Transform().Position().y, -fall, 1e-3f) << where;
        EXPECT_EQ(engine->Dynamics().FixedStepCount(), static_cast<std::uint64_t>(steps)) << where;
    }

    // These initialisers run before the constructor's body, which adds the components to the
    // objects.
    SceneObject& animated = engine->CreateObject("Animated");
    SceneObject& effect = engine->CreateObject("Effect");
    SceneObject& falling2D = engine->CreateObject("Falling2D");
    SceneObject& falling3D = engine->CreateObject("Falling3D");
};

TEST_F(DynamicsTest, EverythingMovesByGameTime) {
    engine->Clock().SetTimeScale(0.5f);
    Step(10); // 1 s of real time, 0.5 s of game time
    ExpectProgress(0.5f, "at half speed");
    engine->Clock().SetTimeScale(0);
    Step(3);
    ExpectProgress(0.5f, "paused");
    engine->Clock().SetTimeScale(1);
    Step(5);
    ExpectProgress(1.f, "at full speed");
}

TEST_F(DynamicsTest, LeftoverGameTimeWaitsForTheNextStep) {
    engine->Clock().SetTimeScale(0.3f); // 0.03 s a frame: a step and a half
    Step();
    // The first frame uses 0.02 s of its 0.03 and keeps 0.01. The second then has 0.04 s, enough
    // for two steps, which makes three.
    EXPECT_EQ(engine->Dynamics().FixedStepCount(), 1u);
    Step();
    EXPECT_EQ(engine->Dynamics().FixedStepCount(), 3u);
}

} // namespace
} // namespace platform
