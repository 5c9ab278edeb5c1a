/*
 * Runs 2D and 3D rigid bodies in a live engine and checks where their scene objects end up. A test
 * sets velocity, gravity and the kinematic flag, advances whole frames, then compares the object's
 * transform with a position worked out by hand. Frames are cut into fixed physics steps, so
 * expected falls come from FallAfter, which adds up the same steps, and not from the continuous
 * formula.
 */
#include "platform/Rigidbody.h"

#include "platform/Dynamics.h"
#include "platform/Physics3D.h"
#include "platform/Rigidbody2D.h"
#include "support/EngineFixture.h"

#include <glm/gtx/string_cast.hpp>
#include <gtest/gtest.h>
#include <string>

namespace platform {
namespace {

constexpr float Gravity = 9.81f;
// Taken from the engine, so the expected falls follow its step length.
constexpr float FixedStep = Dynamics::DefaultFixedTimeStep;

// The tolerance bounds the straight-line distance, not each axis separately.
void ExpectNear(glm::vec3 actual, glm::vec3 expected, const std::string& where, float tolerance = 1e-3f) {
    EXPECT_LE(glm::distance(actual, expected), tolerance)
        << where << ": got " << glm::to_string(actual) << ", expected " << glm::to_string(expected);
}

// How far a body falls in `steps` fixed steps from rest: each step speeds it up, then moves it.
float FallAfter(int steps) {
    // After step k the speed is g·dt·k, and the body moves that times dt, so n steps add up to
    // g·dt²·n(n+1)/2. For 50 steps of 0.02 s this is 9.81 · 0.0004 · 1275 = 5.003, where the
    // continuous formula gives 4.905, a gap far above the tolerance.
    return Gravity * FixedStep * FixedStep * static_cast<float>(steps * (steps + 1)) / 2;
}

float ZAngle(const Transform& transform) {
    // Follows the turned X axis, so the result is meant for turns about Z and lies between -180
    // and 180 degrees.
    const glm::vec3 x = transform.Rotation() * glm::vec3(1, 0, 0);
    return glm::degrees(std::atan2(x.y, x.x));
}

using RigidbodyTest = EngineTest;

TEST_F(RigidbodyTest, Dynamic2DBodyFallsAndSpinsAndItsObjectFollows) {
    SceneObject& cartridge = engine->CreateObject("Cartridge");
    cartridge.Transform().SetPosition({1, 2, -7}); // drawn in front: the depth is left alone
    Rigidbody2D& body = cartridge.AddComponent<Rigidbody2D>();
    body.SetVelocity({3, 0});
    // In degrees per second: one second turns the object by 45 degrees.
    body.SetAngularVelocity(45);
    StepSeconds(1); // 10 frames, 50 steps
    EXPECT_EQ(engine->Dynamics().FixedStepCount(), 50u);
    ExpectNear(cartridge.Transform().Position(), {1 + 3, 2 - FallAfter(50), -7}, "after 1 s");
    EXPECT_NEAR(body.Velocity().y, -Gravity, 1e-3f);
    EXPECT_NEAR(body.AngularVelocity(), 45, 1e-3f);
    EXPECT_NEAR(ZAngle(cartridge.Transform()), 45, 1e-2f);

    // Code that moves the object moves the body; it flies on from there.
    cartridge.Transform().SetPosition({0, 0, -7});
    // Without gravity the expected move is simple: one frame is 5 steps of 0.02 s, so 1 unit a
    // second gives 0.1.
    body.SetGravityScale(0);
    body.SetVelocity({1, 0});
    Step();
    ExpectNear(cartridge.Transform().Position(), {0.1f, 0, -7}, "moved by code");
}

TEST_F(RigidbodyTest, Fast2DBodyKeepsItsSpeed) {
    // A launched rocket: far more than the physics library's own 2 units a step.
    SceneObject& rocket = engine->CreateObject("Rocket");
    Rigidbody2D& body = rocket.AddComponent<Rigidbody2D>();
    body.SetGravityScale(0);
    body.SetVelocity({300, -40});
    StepSeconds(1);
    // At this speed the body covers about 6 units a step. The tolerance is wider because rounding
    // grows with coordinates in the hundreds.
    ExpectNear(rocket.Transform().Position(), {300, -40, 0}, "after 1 s", 1e-2f);
    EXPECT_NEAR(body.Velocity().x, 300, 1e-3f);
}

TEST_F(RigidbodyTest, Kinematic2DBodyHoldsWhereItsObjectIsUntilItIsThrown) {
    // A cartridge carried inside a turned gun, then thrown out as the bolt does it.
    SceneObject& gun = engine->CreateObject("Gun");
    gun.Transform().SetPosition({5, 1, 0});
    gun.Transform().SetEulerAngles({0, 0, 90});
    SceneObject& cartridge = engine->CreateObject("Cartridge", &gun);
    // The gun's quarter turn points its X axis up, so local (1, 0) lies one unit above the gun:
    // (5, 1) becomes (5, 2).
    cartridge.Transform().SetLocalPosition({1, 0, 0});
    Rigidbody2D& body = cartridge.AddComponent<Rigidbody2D>();
    body.SetIsKinematic(true);
    body.SetVelocity({2, 0}); // kept for later, moves nothing now
    StepSeconds(1);
    ExpectNear(cartridge.Transform().Position(), {5, 2, 0}, "held");
    EXPECT_EQ(body.Velocity(), glm::vec2(2, 0));

    gun.Transform().SetPosition({5, 3, 0});
    Step();
    ExpectNear(cartridge.Transform().Position(), {5, 4, 0}, "carried with the gun");

    // Leaving the parent keeps the place and turn in the world, so the flight starts at (5, 4).
    // The kept velocity of 2 units a second then gives 1 unit in half a second, ending at (6, 4).
    cartridge.SetParent(nullptr);
    body.SetIsKinematic(false);
    body.SetGravityScale(0);
    StepSeconds(0.5f);
    ExpectNear(cartridge.Transform().Position(), {6, 4, 0}, "thrown with the kept velocity");
    EXPECT_NEAR(ZAngle(cartridge.Transform()), 90, 1e-3f) << "keeps the turn it had in the gun";

    // Turning kinematic in mid-flight stops the body at once, though its velocity was not cleared.
    body.SetIsKinematic(true);
    StepSeconds(0.5f);
    ExpectNear(cartridge.Transform().Position(), {6, 4, 0}, "held again");
}

TEST_F(RigidbodyTest, Body3DFliesWithItsVelocityAndGravity) {
    const struct {
        const char* name;
        bool useGravity, kinematic;
        // Position after one second from the origin; the falling body ends at y = 3 - 5.003 =
        // -2.003.
        glm::vec3 expected;
    } cases[] = {
        {"falling", true, false, {2, 3 - FallAfter(50), 1}},
        {"without gravity", false, false, {2, 3, 1}},
        {"kinematic", true, true, {0, 0, 0}},
    };
    // All three bodies are made before the engine steps, so they share one second in the same
    // world. The second loop finds them by name, so the names must differ.
    for (const auto& test : cases) {
        SceneObject& cartridge = engine->CreateObject(test.name);
        Rigidbody& body = cartridge.AddComponent<Rigidbody>();
        body.SetUseGravity(test.useGravity);
        body.SetIsKinematic(test.kinematic);
        body.SetVelocity({2, 3, 1});
        body.SetAngularVelocity({0, 0, 90});
    }
    StepSeconds(1);
    for (const auto& test : cases) {
        SceneObject& cartridge = *engine->Find(test.name);
        ExpectNear(cartridge.Transform().Position(), test.expected, test.name);
        // A kinematic body ignores its angular velocity as well.
        EXPECT_NEAR(ZAngle(cartridge.Transform()), test.kinematic ? 0 : 90, 1e-2f) << test.name;
    }
    // The kinematic body counts too: it is held in place, not left out of the world.
    EXPECT_EQ(engine->Physics3D().BodyCount(), 3u);
}

TEST_F(RigidbodyTest, BodiesComeFromContent) {
    // One object carries both a 2D and a 3D body, each configured from its own entry.
    nlohmann::json node = {
        {"name", "Case"},
        {"components",
         {{{"type", "Rigidbody2D"}, {"isKinematic", true}, {"gravityScale", 0.5}, {"velocity", {1, 2}}},
          {{"type", "Rigidbody"}, {"useGravity", false}, {"angularVelocity", {0, 0, 30}}}}}};
    SceneObject& object =
        engine->Instantiate({std::make_shared<const nlohmann::json>(node), "case.json", ""});
    Rigidbody2D* body2D = object.GetComponent<Rigidbody2D>();
    Rigidbody* body3D = object.GetComponent<Rigidbody>();
    // Stops the test before a missing component is dereferenced below.
    ASSERT_TRUE(body2D && body3D);
    EXPECT_TRUE(body2D->IsKinematic() && body2D->InWorld());
    EXPECT_EQ(body2D->GravityScale(), 0.5f);
    EXPECT_EQ(body2D->Velocity(), glm::vec2(1, 2));
    EXPECT_FALSE(body3D->UseGravity());
    EXPECT_EQ(body3D->AngularVelocity(), glm::vec3(0, 0, 30));
}

} // namespace
} // namespace platform
