#pragma once

#include "platform/AudioDevice.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

// Plays voices by adding up their samples into the output, at the output's rate and channel count:
// one-shots overlap, each at its own volume, and the sum is kept within [-1, 1]. Clips of another rate
// are resampled as they play; a mono clip sounds on every channel. The game starts and stops voices on
// its thread while the sound system's thread pulls the mix (Mix): a lock guards the voices, and the
// mixing thread only reads them and moves their play heads along. Voices that ended are let go on the
// game's thread, so a clip is never freed in the middle of the mix.
class AudioMixer : public AudioDevice {
public:
    // Past this many voices sounding at once the oldest one-shot (else the oldest voice) is cut.
    static constexpr std::size_t MaxVoices = 48;

    AudioMixer(int sampleRate, int channels);

    VoiceId Start(const VoiceRequest& request) override;
    void Stop(VoiceId voice) override;
    bool IsPlaying(VoiceId voice) const override;
    void SetVolume(VoiceId voice, float volume) override;

    int SampleRate() const;
    int Channels() const;
    // The output's format may only change before the first Mix (a device may open with another rate).
    void SetOutput(int sampleRate, int channels);
    // Voices sounding now.
    std::size_t PlayingCount() const;

    // Writes the next `frames` frames of the mix, channels interleaved, over what is in `out`.
    void Mix(float* out, std::size_t frames);

private:
    struct Voice {
        VoiceId id = 0;
        std::shared_ptr<const AudioClip> clip;
        double head = 0; // position in the clip, in its frames
        double step = 1; // clip frames per output frame
        float volume = 1;
        bool loop = false;
        bool oneShot = false;
        bool ended = false;
    };
    void MixVoice(Voice& voice, float* out, std::size_t frames) const;
    void ForgetEnded();

    mutable std::mutex _mutex;
    int _sampleRate;
    int _channels;
    VoiceId _lastVoice = 0;
    std::vector<Voice> _voices;
};

} // namespace platform
