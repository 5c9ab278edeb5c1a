#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class FieldReader;

// A sound in memory: interleaved samples in [-1, 1]. Content names one by reference: a WAV file of the
// content folder ("audio/ak47_shot.wav", 8- or 16-bit PCM) or a sound made at load ("synth:shot"; see
// SynthesisedSounds).
class AudioClip {
public:
    AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples);

    const std::string& Name() const { return _name; }
    int SampleRate() const { return _sampleRate; }
    int Channels() const { return _channels; }
    const std::vector<float>& Samples() const { return _samples; }
    std::size_t FrameCount() const { return _samples.size() / static_cast<std::size_t>(_channels); }
    // Seconds.
    float Length() const { return static_cast<float>(FrameCount()) / static_cast<float>(_sampleRate); }

    // The names after "synth:".
    static const std::vector<std::string>& SynthesisedSounds();
    // The sound of that name, made now (the same samples every time), or null when there is none.
    static std::shared_ptr<AudioClip> Synthesise(std::string_view sound);
    // Decodes a RIFF WAV file; fails with an Error saying what is wrong with it.
    static std::shared_ptr<AudioClip> FromWav(std::string name, std::string_view bytes);

    // Reads a component field naming a clip (loaded through the engine's audio); null means no clip. A
    // missing field leaves `out` as it is and returns false.
    static bool ReadField(FieldReader& fields, std::string_view key, std::shared_ptr<const AudioClip>& out);

private:
    std::string _name;
    int _sampleRate;
    int _channels;
    std::vector<float> _samples;
};

} // namespace platform
