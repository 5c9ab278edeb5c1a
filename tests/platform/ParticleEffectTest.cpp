/*
 * Plays particle effects in a running engine and checks what they emit, where the particles go and
 * when they end. Flash() builds an effect from a JSON node; a test then places it or changes its
 * settings, calls Play(), steps the engine and reads Particles(). The expected numbers rest on
 * Step() advancing 0.1 s. The last test stays on the loading side, where unusable values must make
 * Instantiate() throw.
 */
#include "platform/ParticleEffect.h"

#include "platform/Error.h"
#include "support/EngineFixture.h"
#include "support/Need.h"

#include <glm/gtx/string_cast.hpp>
#include <gtest/gtest.h>
#include <string>

namespace platform {
namespace {

// The four components are compared at once, by the length of their difference.
void ExpectNear(glm::vec4 actual, glm::vec4 expected, const std::string& where) {
    EXPECT_LE(glm::distance(actual, expected), 1e-4f)
        << where << ": got " << glm::to_string(actual) << ", expected " << glm::to_string(expected);
}

// A muzzle flash: a burst along the barrel that fades and shrinks over 0.2 s.
const nlohmann::json FlashNode = R"({
  "name": "Flash",
  "components": [{"type": "ParticleEffect", "duration": 0.1, "burst": 8, "lifetime": 0.2, "speed": 2,
                  "size": 0.5, "sizeOverLife": [1, 0], "colorOverLife": ["#ffffffff", "#ff000000"],
                  "direction": [1, 0, 0], "spread": 0, "seed": 3}]})"_json;

class ParticleEffectTest : public EngineTest {
protected:
    // Every call instantiates a new object, so a test can change the settings without touching the
    // shared node.
    ParticleEffect& Flash() {
        SceneObject& object =
            engine->Instantiate({std::make_shared<const nlohmann::json>(FlashNode), "flash.json", ""});
        return Need(object.GetComponent<ParticleEffect>());
    }
};

TEST_F(ParticleEffectTest, BurstComesOutWhereTheEffectWasMovedAndLivesItsLife) {
    ParticleEffect& flash = Flash();
    EXPECT_FALSE(flash.IsPlaying());
    flash.Transform().SetPosition({3, 1, -1});
    flash.Transform().SetEulerAngles({0, 0, 90}); // the barrel points up
    flash.Play();
    EXPECT_EQ(flash.PlayCount(), 1);
    EXPECT_EQ(flash.LastPlayPosition(), glm::vec3(3, 1, -1));
    ASSERT_EQ(flash.Particles().size(), 8u);

    Step();
    EXPECT_FALSE(flash.IsPlaying()) << "the 0.1 s cycle is over";
    EXPECT_TRUE(flash.IsAlive());
    // One step of 0.1 s at speed 2 carries a particle 0.2 units. The quarter turn points local x
    // along world y, so y goes from 1 to 1.2.
    for (const Particle& particle : flash.Particles()) {
        EXPECT_LE(glm::distance(particle.position, glm::vec3(3, 1.2f, -1)), 1e-4f)
            << glm::to_string(particle.position);
        // At 0.1 s of a 0.2 s life the size factor is halfway from 1 to 0, which gives 0.5 * 0.5 =
        // 0.25. White fading to clear red is likewise at half for green, blue and alpha.
        EXPECT_NEAR(particle.size, 0.25f, 1e-4f);
        ExpectNear(particle.color, {1, 0.5f, 0.5f, 0.5f}, "halfway through its life");
    }
    flash.Transform().SetPosition({0, 0, 0});
    Step();
    EXPECT_TRUE(flash.Particles().empty()) << "particles stay in the world, and die at 0.2 s";
    EXPECT_FALSE(flash.IsAlive());
}

TEST_F(ParticleEffectTest, RateSpreadAndLoopingCycles) {
    ParticleEffect& smoke = Flash();
    ParticleSettings& settings = smoke.Settings();
    settings.burst = 2;
    // 10 a second over a cycle of 0.5 s gives the 5 particles per cycle counted below.
    settings.rate = 10;
    settings.duration = 0.5f;
    settings.loop = true;
    // A life far longer than the test, so that the particle count equals the number emitted.
    settings.lifetime = {10, 10};
    settings.spread = 30;
    smoke.Play();
    StepSeconds(1); // two cycles of a burst and 5 particles, and the burst of the third
    EXPECT_TRUE(smoke.IsPlaying());
    EXPECT_EQ(smoke.Particles().size(), 2u + 5u + 2u + 5u + 2u);
    // Both start beyond the allowed range, so the first particle replaces them.
    float lowest = 90, highest = -90;
    for (const Particle& particle : smoke.Particles()) {
        // The angle is taken in the xy plane from +x, the direction of the effect. Flattening a
        // direction that lies within 30 degrees of +x cannot bring it outside that limit.
        const float angle = glm::degrees(std::atan2(particle.velocity.y, particle.velocity.x));
        lowest = std::min(lowest, angle);
        highest = std::max(highest, angle);
    }
    EXPECT_GE(lowest, -30.f);
    EXPECT_LE(highest, 30.f);
    EXPECT_GT(highest - lowest, 10.f) << "the particles fan out";

    smoke.Stop();
    EXPECT_FALSE(smoke.IsPlaying());
    Step();
    EXPECT_EQ(smoke.Particles().size(), 16u) << "stopping ends the emission, not the particles";
    // Started again because it was stopped above; otherwise the last check would hold without the
    // deactivation doing anything.
    smoke.Play();
    smoke.Object().SetActive(false);
    EXPECT_TRUE(smoke.Particles().empty()) << "a hidden effect is cleared";
    EXPECT_FALSE(smoke.IsPlaying());
}

TEST_F(ParticleEffectTest, TrailIsLaidEvenlyAlongTheWayItsObjectWent) {
    ParticleEffect& trail = Flash();
    ParticleSettings& settings = trail.Settings();
    settings.burst = 0;
    settings.loop = true;
    // Without speed the particles stay where they were laid, so their positions show the trail
    // itself.
    settings.speed = {0, 0};
    settings.lifetime = {10, 10};
    settings.rateOverDistance = 2;
    trail.Transform().SetPosition({10, 0, 0});
    Step();
    EXPECT_TRUE(trail.Particles().empty()) << "an effect that is not playing lays no trail";

    trail.Play();
    trail.Transform().SetPosition({20, 5, 0}); // far in one frame, as a rocket goes
    Step();
    // The way is sqrt(10 * 10 + 5 * 5) = 11.18 units, which asks for 22.36 particles: 22 are laid
    // and 0.36 is kept.
    ASSERT_EQ(trail.Particles().size(), 22u) << "2 a unit along 11.18 units, the rest carried on";
    // The whole way is divided by 22, a spacing of about 0.508 and not 0.5, so the last particle
    // lies at the object's new place.
    const glm::vec3 step = glm::vec3(10, 5, 0) / 22.f;
    for (std::size_t i = 0; i < trail.Particles().size(); ++i)
        EXPECT_LE(glm::distance(trail.Particles()[i].position, glm::vec3(10, 0, 0) + step * float(i + 1)),
                  1e-3f)
            << "particle " << i << " at " << glm::to_string(trail.Particles()[i].position);
    Step();
    EXPECT_EQ(trail.Particles().size(), 22u) << "standing still lays nothing";
    // 0.35 units ask for 0.7 of a particle. With the 0.36 kept from before that makes 1.06, so one
    // is laid.
    trail.Transform().SetPosition({20, 5.35f, 0});
    Step();
    EXPECT_EQ(trail.Particles().size(), 23u) << "the part of a particle left over counts towards the next";

    settings.maxParticles = 30;
    // 1000 units ask for 2000 particles, but with 23 alive there is room for 7.
    trail.Transform().SetPosition({1020, 5.35f, 0});
    Step();
    EXPECT_EQ(trail.Particles().size(), 30u) << "a full effect takes no more";
}

TEST_F(ParticleEffectTest, BadSettingsAreRefused) {
    for (const char* field :
         {R"({"lifetime": [2, 1]})", R"({"duration": 0})", R"({"colorOverLife": ["#fff"]})",
          R"({"speed": "fast"})", R"({"burst": -1})", R"({"rateOverDistance": -1})"}) {
        // Each component has one field besides its type, so a refusal can be put down to that
        // field.
        nlohmann::json component = nlohmann::json::parse(field);
        component["type"] = "ParticleEffect";
        nlohmann::json node = {{"name", "Smoke"}, {"components", {component}}};
        EXPECT_THROW(engine->Instantiate({std::make_shared<const nlohmann::json>(node), "smoke.json", ""}),
                     ContentError)
            << field;
    }
}

} // namespace
} // namespace platform
