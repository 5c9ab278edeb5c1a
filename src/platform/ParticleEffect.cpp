/*
 * Emits particles from an object and moves them in world space until their lifetime runs out. Play
 * starts a cycle and releases the burst; Advance then ages and moves the live particles, removes
 * the dead, and emits for the distance travelled and the time passed. Fractions of a particle are
 * carried between frames, so the rates hold at any frame length. The effect is on the engine's
 * list only between OnEnable and OnDisable.
 */
#include "platform/ParticleEffect.h"

#include "platform/ComponentRegistry.h"
#include "platform/Dynamics.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"
#include "platform/Physics3D.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

namespace platform {

void ParticleEffect::Play() {
    _playing = true;
    _cycleTime = 0;
    _unemitted = 0;
    _unemittedOnTheWay = 0;
    ++_playCount;
    _lastPlayTime = Engine().Clock().Time();
    _lastPlayPosition = Transform().Position();
    // The trail starts here, so the way the object went before Play leaves no particles.
    _wayFrom = _lastPlayPosition;
    Emit(_settings.burst);
}

void ParticleEffect::Stop(bool clear) {
    _playing = false;
    if (clear) Clear();
}

float ParticleEffect::Pick(ParticleRange range) {
    // A fixed value uses up no random number, so turning a range into a single number shifts the
    // later picks of the same seed.
    if (range.max <= range.min) return range.min;
    return std::uniform_real_distribution<float>(range.min, range.max)(_random);
}

// Places particle i at (i + 1) / count of the way: four of them sit at 0.25, 0.5, 0.75 and 1. The
// start is left out because the previous stretch ended there. When the effect fills up, the
// particles nearest the end are the ones missing.
void ParticleEffect::Emit(int count, glm::vec3 from, glm::vec3 to) {
    if (count <= 0) return;
    const glm::quat rotation = Transform().Rotation();
    // Normalizing a zero vector would give NaN velocities, so a zero direction falls back to the x
    // axis.
    const glm::vec3 direction =
        glm::length(_settings.direction) > 0 ? glm::normalize(_settings.direction) : glm::vec3(1, 0, 0);
    for (int i = 0; i < count && static_cast<int>(_particles.size()) < _settings.maxParticles; ++i) {
        Particle particle;
        // The picks run in the order turn, speed, lifetime, size; changing that order changes what
        // a given seed looks like.
        const float turn = glm::radians(Pick({-_settings.spread, _settings.spread}));
        particle.position = glm::mix(from, to, static_cast<float>(i + 1) / static_cast<float>(count));
        particle.velocity =
            rotation * (glm::angleAxis(turn, glm::vec3(0, 0, 1)) * direction) * Pick(_settings.speed);
        // A range may start at 0, and Advance divides by the lifetime.
        particle.lifetime = std::max(Pick(_settings.lifetime), 1e-4f);
        particle.startSize = Pick(_settings.size);
        particle.size = particle.startSize * _settings.sizeOverLife.x;
        particle.color = _settings.startColor;
        _particles.push_back(particle);
    }
}

void ParticleEffect::EmitAlongTheWay() {
    const glm::vec3 here = Transform().Position();
    if (_settings.rateOverDistance > 0) {
        // At 10 per unit, a move of 0.25 builds up 2.5: two particles come out and 0.5 waits for
        // the next frame.
        _unemittedOnTheWay += _settings.rateOverDistance * glm::distance(_wayFrom, here);
        // Limited before the cast, so a huge jump cannot overflow the int. With 5000 due and a
        // maximum of 1000, the 4000 left over are then cut to 1.
        const int count =
            static_cast<int>(std::min(_unemittedOnTheWay, static_cast<float>(_settings.maxParticles)));
        _unemittedOnTheWay -= static_cast<float>(count);
        // What the full effect could not take is dropped, not saved up for later.
        _unemittedOnTheWay = std::min(_unemittedOnTheWay, 1.f);
        Emit(count, _wayFrom, here);
    }
    // Updated even without a distance rate, so that setting one later does not lay a trail from an
    // old place.
    _wayFrom = here;
}

void ParticleEffect::Advance(float deltaTime) {
    const glm::vec3 pull = Engine().Physics3D().Gravity() * _settings.gravity;
    for (Particle& particle : _particles) {
        particle.age += deltaTime;
        // The velocity changes first, so the position already moves with this frame's pull.
        particle.velocity += pull * deltaTime;
        particle.position += particle.velocity * deltaTime;
        const float life = std::min(particle.age / particle.lifetime, 1.f);
        particle.size =
            particle.startSize * glm::mix(_settings.sizeOverLife.x, _settings.sizeOverLife.y, life);
        particle.color = glm::mix(_settings.startColor, _settings.endColor, life);
    }
    // The dead go before anything is emitted, which frees their places under maxParticles.
    std::erase_if(_particles, [](const Particle& particle) { return particle.age >= particle.lifetime; });

    // Checked only after the particles have moved, so those of a stopped effect live out their
    // time.
    if (!_playing) return;
    EmitAlongTheWay();
    // The rate only emits within the cycle; the rest of the frame belongs to the next cycle, if any. Frame
    // times are floats: a cycle of five 0.1 s frames ends in the fifth, with its fifth particle.
    constexpr float Slack = 1e-5f;
    // Settings can be changed from code, past the checks made on content; the floor makes each new
    // cycle use up some time, so the loop below ends.
    const float duration = std::max(_settings.duration, 1e-4f);
    float remaining = deltaTime;
    // One frame may span several cycles. Looping with duration 0.05 and rate 100, a 0.12 s frame
    // splits into 0.05, 0.05 and 0.02, emitting 5, 5 and 2 particles, with a burst after each of
    // the first two parts.
    while (remaining > 0 && _playing) {
        const float part = std::clamp(duration - _cycleTime, 0.f, remaining);
        _unemitted += _settings.rate * part;
        // Slack lets 0.999995 count as a whole particle; the tiny negative rest is carried on and
        // evens out.
        const int count = static_cast<int>(_unemitted + Slack);
        _unemitted -= static_cast<float>(count);
        Emit(count);
        _cycleTime += part;
        remaining -= part;
        if (_cycleTime < duration - Slack) break;
        if (_settings.loop) {
            _cycleTime = 0;
            Emit(_settings.burst);
        } else {
            _playing = false;
        }
    }
}

void ParticleEffect::OnEnable() {
    // The flag keeps the effect from being listed twice or removed when it is not listed.
    if (!_listed) Engine().Dynamics().ParticleEffects().Add(*this);
    _listed = true;
}

void ParticleEffect::OnDisable() {
    // A hidden effect shows nothing when it comes back.
    Stop(true);
    if (_listed) Engine().Dynamics().ParticleEffects().Remove(*this);
    _listed = false;
}

void ParticleEffect::WriteState(nlohmann::json& state) const {
    Component::WriteState(state);
    state["isPlaying"] = _playing;
    state["particleCount"] = _particles.size();
    state["playCount"] = _playCount;
}

namespace {
// Leaves the setting as it was when the field is absent. A single number such as 3 becomes {3, 3},
// which Pick returns unchanged.
void ReadRange(FieldReader& fields, std::string_view key, ParticleRange& out) {
    const nlohmann::json* value = fields.Raw(key);
    if (!value) return;
    glm::vec2 pair(0.f);
    if (value->is_number()) {
        pair = glm::vec2(value->get<float>());
    } else if (value->is_array() && value->size() == 2 && (*value)[0].is_number() &&
               (*value)[1].is_number()) {
        pair = {(*value)[0].get<float>(), (*value)[1].get<float>()};
    } else {
        fields.Fail(key, "expected a number or [min, max]");
    }
    if (!std::isfinite(pair.x) || !std::isfinite(pair.y) || pair.x > pair.y || pair.x < 0)
        fields.Fail(key, "expected 0 <= min <= max");
    out = {pair.x, pair.y};
}
} // namespace

void ParticleEffect::Register(ComponentRegistry& registry) {
    registry.Register<ParticleEffect>("ParticleEffect", [](ParticleEffect& effect, FieldReader& fields) {
        ParticleSettings& settings = effect._settings;
        // Written as a negated comparison so that NaN fails too.
        if (fields.Read("duration", settings.duration) && !(settings.duration > 0))
            fields.Fail("duration", "must be greater than 0");
        fields.Read("loop", settings.loop);
        if (fields.Read("burst", settings.burst) && settings.burst < 0)
            fields.Fail("burst", "cannot be negative");
        if (fields.Read("rate", settings.rate) && settings.rate < 0)
            fields.Fail("rate", "cannot be negative");
        if (fields.Read("rateOverDistance", settings.rateOverDistance) &&
            !(settings.rateOverDistance >= 0 && settings.rateOverDistance <= 1e4f))
            fields.Fail("rateOverDistance", "must lie in [0, 10000] particles per unit");
        if (fields.Read("maxParticles", settings.maxParticles) && settings.maxParticles < 0)
            fields.Fail("maxParticles", "cannot be negative");
        ReadRange(fields, "lifetime", settings.lifetime);
        // Needed on top of ReadRange, which accepts [0, 0].
        if (settings.lifetime.max <= 0) fields.Fail("lifetime", "particles must live for some time");
        ReadRange(fields, "speed", settings.speed);
        ReadRange(fields, "size", settings.size);
        fields.Read("sizeOverLife", settings.sizeOverLife);
        std::vector<glm::vec4> colors;
        if (fields.Read("colorOverLife", colors)) {
            if (colors.size() != 2) fields.Fail("colorOverLife", "expected [start colour, end colour]");
            settings.startColor = colors[0];
            settings.endColor = colors[1];
        }
        fields.Read("direction", settings.direction);
        fields.Read("spread", settings.spread);
        fields.Read("gravity", settings.gravity);
        int seed = 1;
        // Without this field the generator keeps its starting seed of 1, so effects with equal
        // settings repeat the same picks. A negative seed wraps to a large unsigned value.
        if (fields.Read("seed", seed)) effect.SetSeed(static_cast<std::uint32_t>(seed));
    });
}

} // namespace platform
