#pragma once

#include "platform/Component.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <random>
#include <vector>

namespace platform {

class ComponentRegistry;

// One live particle, in world space.
struct Particle {
    glm::vec3 position{0.f};
    glm::vec3 velocity{0.f};
    float age = 0;
    float lifetime = 1;
    float startSize = 1;
    float size = 1;
    glm::vec4 color{1.f};
};

// A range that a particle's value is picked from, evenly; min == max for a fixed value.
struct ParticleRange {
    float min = 1;
    float max = 1;
};

// How an effect emits, and how its particles live. Content fields of the same names; ranges are a number
// or [min, max], colours [r, g, b, a] or "#rrggbbaa".
struct ParticleSettings {
    float duration = 1; // seconds of one emission cycle
    bool loop = false;  // start a new cycle when one ends
    int burst = 0;      // particles at the start of each cycle
    float rate = 0;     // particles per second through the cycle
    // Particles per world unit the effect's object moves while it plays, laid along the way it went: a
    // fast body (a rocket) leaves an unbroken trail however far it goes in one frame.
    float rateOverDistance = 0;
    int maxParticles = 1000;
    ParticleRange lifetime{1, 1};
    ParticleRange speed{1, 1};
    ParticleRange size{0.1f, 0.1f};
    glm::vec2 sizeOverLife{1, 1};     // size factor at birth and at death
    glm::vec4 startColor{1, 1, 1, 1}; // colour at birth
    glm::vec4 endColor{1, 1, 1, 1};   // colour at death ("colorOverLife": [start, end])
    glm::vec3 direction{1, 0, 0};     // in the effect's own axes
    float spread = 0;                 // degrees to either side of the direction, in the effect's x-y plane
    float gravity = 0;                // times the world's downward pull
};

// A particle effect (muzzle flash, smoke): while playing it emits particles from where its object is, in
// the direction its object points; the particles then move in the world on their own. Advanced by game
// time once a frame after the updates and frame routines. Content:
//   {"type": "ParticleEffect", "duration": 0.05, "burst": 12, "lifetime": [0.05, 0.1], "speed": [3, 6],
//    "spread": 12, "size": [0.1, 0.3], "sizeOverLife": [1, 0.2], "colorOverLife": ["#ffd070ff", "#ff602000"],
//    "gravity": 0, "direction": [1, 0, 0], "loop": false, "maxParticles": 100, "seed": 7,
//    "rateOverDistance": 0}
class ParticleEffect : public Component {
public:
    ParticleSettings& Settings() { return _settings; }
    const ParticleSettings& Settings() const { return _settings; }

    // Starts a new emission cycle from the object's current place (the burst comes out at once); live
    // particles stay. Playing a playing effect starts its cycle again.
    void Play();
    // Stops emitting; the particles out there live on unless `clear`.
    void Stop(bool clear = false);
    void Clear() { _particles.clear(); }
    // From Play until the cycle ends (never while looping) or Stop.
    bool IsPlaying() const { return _playing; }
    // Playing, or particles still alive.
    bool IsAlive() const { return _playing || !_particles.empty(); }
    // Seconds into the current cycle.
    float Time() const { return _cycleTime; }

    const std::vector<Particle>& Particles() const { return _particles; }

    // What tests look at: how often it was played, and when and where last.
    int PlayCount() const { return _playCount; }
    double LastPlayTime() const { return _lastPlayTime; }
    glm::vec3 LastPlayPosition() const { return _lastPlayPosition; }

    void SetSeed(std::uint32_t seed) { _random.seed(seed); }

    void WriteState(nlohmann::json& state) const override;
    static void Register(ComponentRegistry& registry);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Dynamics;
    void Advance(float deltaTime);
    void Emit(int count) { Emit(count, Transform().Position(), Transform().Position()); }
    // Emits `count` particles spread evenly along the way from `from` to `to` (the last one at `to`).
    void Emit(int count, glm::vec3 from, glm::vec3 to);
    // The trail: particles for the way the object went since the last frame.
    void EmitAlongTheWay();
    float Pick(ParticleRange range);

    ParticleSettings _settings;
    std::vector<Particle> _particles;
    std::minstd_rand _random{1};
    bool _playing = false;
    float _cycleTime = 0;
    float _unemitted = 0;         // the part of a particle the rate has built up
    float _unemittedOnTheWay = 0; // the same for the distance rate
    glm::vec3 _wayFrom{0.f};      // where the object was when the trail last emitted
    int _playCount = 0;
    double _lastPlayTime = 0;
    glm::vec3 _lastPlayPosition{0.f};
    bool _listed = false;
};

} // namespace platform
