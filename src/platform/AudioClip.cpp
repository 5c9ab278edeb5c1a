/*
 * Makes clips of float samples from two sources: short recipes computed at load, and PCM WAV
 * bytes. A recipe is a function of time that one shared loop calls sample by sample, while the WAV
 * reader first walks the chunks and then converts the data. Content fields reach both through the
 * engine's audio cache, which picks the source by the reference's prefix.
 */
#include "platform/AudioClip.h"

#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Error.h"
#include "platform/FieldReader.h"

#include <glm/gtc/constants.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace platform {

// Raises the rate and channel count to at least 1, so neither can be a zero divisor.
AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples)
    : _name(std::move(name)), _sampleRate(std::max(sampleRate, 1)), _channels(std::max(channels, 1)),
      _samples(std::move(samples)) {}

// --- sounds made at load ---

namespace {

constexpr int SynthRate = 22050;
constexpr float Tau = glm::two_pi<float>();

// Noise that is the same on every run, so that sounds and tests are too.
class Noise {
public:
    // Steps a 32-bit generator whose overflow wraps by design. The top 24 bits fit a float
    // exactly, and dividing by 2^23 and subtracting 1 gives values from -1 up to just below 1.
    float Next() {
        _state = _state * 1664525u + 1013904223u;
        return static_cast<float>(_state >> 8) / static_cast<float>(1u << 23) - 1.f;
    }

private:
    std::uint32_t _state = 22222u;
};

// A metallic tick at `at` seconds: two high partials dying fast.
float Tick(float t, float at, float pitch, float decay) {
    // Silent before its start; a negative `since` would make the exponential grow instead of fade.
    if (t < at) return 0;
    const float since = t - at;
    // `decay` is the time in seconds to fall to about 37%. The factor 1.51 is not a whole
    // multiple, which makes it ring like metal instead of a note.
    return std::exp(-since / decay) * (std::sin(Tau * pitch * since) + 0.5f * std::sin(Tau * pitch * 1.51f * since));
}

// Calls `sample` once per sample in time order, which the recipes rely on: their noise and
// low-pass carry state from one call to the next. 0.4 seconds gives 8820 samples.
std::vector<float> Make(float seconds, const std::function<float(float, Noise&)>& sample) {
    Noise noise;
    std::vector<float> samples(static_cast<std::size_t>(seconds * SynthRate));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = std::clamp(sample(static_cast<float>(i) / SynthRate, noise), -1.f, 1.f);
    return samples;
}

std::vector<float> Shot() {
    float low = 0;
    return Make(0.4f, [&](float t, Noise& noise) {
        // A crack of noise, a body that the low-pass softens, and a low thump.
        const float n = noise.Next();
        // A one-pole low-pass: each sample moves `low` a quarter of the way to the noise, so a
        // steady 1 gives 0.25, then 0.4375. At t = 0 the mix is 0.9n + 0.385n = 1.285n, which is
        // why Make clamps.
        low += 0.25f * (n - low);
        const float crack = n * std::exp(-t / 0.012f);
        const float body = low * 2.2f * std::exp(-t / 0.09f);
        const float thump = std::sin(Tau * 70.f * t) * std::exp(-t / 0.07f);
        return 0.9f * crack + 0.7f * body + 0.6f * thump;
    });
}

std::vector<float> Silenced() {
    float low = 0;
    return Make(0.22f, [&](float t, Noise& noise) {
        // The smaller factor follows the noise more slowly than in Shot and so sounds duller.
        low += 0.12f * (noise.Next() - low);
        return 0.5f * (3.f * low * std::exp(-t / 0.035f) + 0.4f * std::sin(Tau * 110.f * t) * std::exp(-t / 0.04f));
    });
}

std::vector<float> Click() {
    return Make(0.04f, [](float t, Noise& noise) {
        return 0.6f * Tick(t, 0, 3200.f, 0.004f) + 0.3f * noise.Next() * std::exp(-t / 0.0015f);
    });
}

std::vector<float> Bolt() {
    return Make(0.16f, [](float t, Noise& noise) {
        // The carrier leaves with a rattle and slams home with another.
        const float home = t >= 0.07f ? std::exp(-(t - 0.07f) / 0.004f) : 0.f;
        // `home` is held at 0 before 0.07 seconds, as its exponential would be enormous there:
        // exp(17.5) at t = 0.
        const float rattle = noise.Next() * (std::exp(-t / 0.003f) + home);
        return 0.45f * Tick(t, 0, 1900.f, 0.012f) + 0.55f * Tick(t, 0.07f, 1400.f, 0.02f) + 0.25f * rattle;
    });
}

std::vector<float> Magazine() {
    float low = 0;
    return Make(0.18f, [&](float t, Noise& noise) {
        low += 0.2f * (noise.Next() - low);
        const float clunk = std::sin(Tau * 380.f * t) * std::exp(-t / 0.025f) + 2.f * low * std::exp(-t / 0.015f);
        return 0.5f * clunk + 0.35f * Tick(t, 0.09f, 2400.f, 0.008f);
    });
}

// A bright two-note chime: a coin dropping into the purse.
std::vector<float> Coin() {
    auto bell = [](float t, float at, float pitch) {
        if (t < at) return 0.f;
        const float since = t - at;
        return std::exp(-since / 0.12f) * (std::sin(Tau * pitch * since) + 0.3f * std::sin(Tau * pitch * 2.f * since));
    };
    // The second note starts while the first still rings at about half its level, exp(-0.08 /
    // 0.12) = 0.51.
    return Make(0.45f, [&](float t, Noise&) { return 0.4f * bell(t, 0, 988.f) + 0.45f * bell(t, 0.08f, 1319.f); });
}

struct Recipe {
    const char* name;
    std::vector<float> (*make)();
};

// Serves both the lookup and the list of known names, so a new sound needs only a row here.
const Recipe Recipes[] = {
    {"shot", Shot}, {"silenced", Silenced}, {"click", Click}, {"bolt", Bolt}, {"magazine", Magazine}, {"coin", Coin},
};

} // namespace

const std::vector<std::string>& AudioClip::SynthesisedSounds() {
    // Built on first use and kept, so the returned reference stays valid.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const Recipe& recipe : Recipes) all.emplace_back(recipe.name);
        return all;
    }();
    return names;
}

// Computes the samples anew on each call; Audio::LoadClip keeps the result and turns null into an
// error listing the known names.
std::shared_ptr<AudioClip> AudioClip::Synthesise(std::string_view sound) {
    for (const Recipe& recipe : Recipes)
        if (sound == recipe.name) return std::make_shared<AudioClip>("synth:" + std::string(sound), SynthRate, 1, recipe.make());
    return nullptr;
}

// --- WAV files ---

namespace {
// Goes from the last byte down, so 0x22 0x56 gives 0x5622 = 22050. The cast to unsigned char keeps
// bytes above 127 from extending their sign. The caller makes sure the bytes are there.
std::uint32_t ReadLittle(std::string_view bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}
} // namespace

std::shared_ptr<AudioClip> AudioClip::FromWav(std::string name, std::string_view bytes) {
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE")
        throw Error("not a WAV file (no RIFF WAVE header)");
    int channels = 0, sampleRate = 0, bits = 0;
    std::string_view data;
    bool haveData = false;
    // Needs a whole 8-byte chunk header, so a shorter tail is ignored. Unknown chunks are skipped,
    // and format and data may come in either order because samples are converted only after the
    // loop.
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::string_view id = bytes.substr(at, 4);
        const std::size_t size = ReadLittle(bytes, at + 4, 4);
        const std::size_t start = at + 8;
        // Compares with what is left instead of adding to `start`, so a huge size cannot overflow.
        if (size > bytes.size() - start) throw Error("WAV chunk '" + std::string(id) + "' runs past the end of the file");
        if (id == "fmt ") {
            // The fields read below end at byte 16 of the chunk.
            if (size < 16) throw Error("WAV format chunk too short");
            const std::uint32_t format = ReadLittle(bytes, start, 2);
            if (format != 1) throw Error("WAV is not plain PCM (format " + std::to_string(format) + ")");
            channels = static_cast<int>(ReadLittle(bytes, start + 2, 2));
            sampleRate = static_cast<int>(ReadLittle(bytes, start + 4, 4));
            bits = static_cast<int>(ReadLittle(bytes, start + 14, 2));
        } else if (id == "data") {
            data = bytes.substr(start, size);
            haveData = true;
        }
        at = start + size + (size & 1); // chunks are padded to even sizes
    }
    if (channels == 0) throw Error("WAV has no format chunk");
    if (!haveData) throw Error("WAV has no data chunk");
    if (bits != 8 && bits != 16) throw Error("WAV samples must be 8 or 16 bits, not " + std::to_string(bits));
    // A rate too large for an int turned negative in the cast and is refused here too.
    if (channels > 8 || sampleRate <= 0) throw Error("WAV format out of range");

    const std::size_t width = static_cast<std::size_t>(bits / 8);
    // Not zero, thanks to the checks on bits and channels, so it can divide below. For 16-bit
    // stereo it is 4: of 10 data bytes, 8 are read, giving 4 samples.
    const std::size_t frame = width * static_cast<std::size_t>(channels);
    std::vector<float> samples;
    samples.reserve(data.size() / width);
    // A torn last frame is dropped.
    for (std::size_t at = 0; at < data.size() / frame * frame; at += width) {
        if (bits == 8) {
            // 8-bit samples are unsigned with silence at 128: 0 becomes -1 and 255 about 0.992.
            samples.push_back((static_cast<float>(static_cast<unsigned char>(data[at])) - 128.f) / 128.f);
        } else {
            // The cast brings back the sign: 0xFFFF is -1, not 65535.
            const auto value = static_cast<std::int16_t>(ReadLittle(data, at, 2));
            samples.push_back(static_cast<float>(value) / 32768.f);
        }
    }
    return std::make_shared<AudioClip>(std::move(name), sampleRate, channels, std::move(samples));
}

// Returns whether the field was there. If it is absent `out` keeps its value, while an explicit
// null clears it.
bool AudioClip::ReadField(FieldReader& fields, std::string_view key, std::shared_ptr<const AudioClip>& out) {
    const nlohmann::json* value = fields.Raw(key);
    if (!value) return false;
    if (value->is_null()) {
        out = nullptr;
        return true;
    }
    if (!value->is_string()) fields.Fail(key, "expected a sound: \"synth:name\" or a WAV file of the content");
    try {
        out = Engine::Current().Audio().LoadClip(value->get<std::string>());
    } catch (const Error& error) {
        // Reports the failure against the field, so the message leads to the place in the content.
        fields.Fail(key, error.what());
    }
    return true;
}

} // namespace platform
