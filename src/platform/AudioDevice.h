#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>

namespace platform {

class AudioClip;
class Clock;

// One sound to start on the device.
struct VoiceRequest {
    std::shared_ptr<const AudioClip> clip;
    float volume = 1;        // 0 .. 1
    bool loop = false;
    bool oneShot = false;    // fired and forgotten (a one-shot of a source, or a clip played at a point)
    bool positioned = false; // played at `position` in the world rather than on a source
    glm::vec3 position{0.f};
    std::string source;      // path of the playing object, for the records
};

using VoiceId = std::uint64_t; // 0 is no voice

// Where the game's sounds go. Every started voice plays alongside all the others (one-shots overlap) in
// real time, unaffected by the time scale, until it ends, is stopped or, looping, forever. A mixer (SDL's
// audio callback) implements it in the game; the recording device below stands in headless.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    // Starts a voice from the clip's first sample; 0 when nothing can be played (no clip).
    virtual VoiceId Start(const VoiceRequest& request) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual bool IsPlaying(VoiceId voice) const = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;
};

// What was played: which clip, from where, how loud, when.
struct AudioRecord {
    VoiceId voice = 0;
    std::string clip;
    std::string source;
    float volume = 1;
    bool loop = false;
    bool oneShot = false;
    bool positioned = false;
    glm::vec3 position{0.f};
    double realTime = 0;
    double gameTime = 0;
    std::uint64_t frame = 0;
};

// Plays nothing and writes down everything. A voice counts as playing for its clip's length of real time.
class RecordingAudioDevice : public AudioDevice {
public:
    // Records past this many are forgotten, oldest first.
    static constexpr std::size_t MaxRecords = 4096;

    explicit RecordingAudioDevice(const Clock& clock) : _clock(clock) {}

    VoiceId Start(const VoiceRequest& request) override;
    void Stop(VoiceId voice) override;
    bool IsPlaying(VoiceId voice) const override;
    void SetVolume(VoiceId voice, float volume) override;

    const std::deque<AudioRecord>& Records() const { return _records; }
    // Voices sounding now.
    std::size_t PlayingCount() const;
    // The volume a voice plays at now (0 once it ended).
    float VolumeOf(VoiceId voice) const;
    // How many times a clip of that name was started.
    std::size_t CountOf(const std::string& clip) const;
    void ClearRecords() { _records.clear(); }

private:
    struct Voice {
        double endsAt; // real time; infinity for a loop
        float volume;
    };
    void ForgetEnded();

    const Clock& _clock;
    VoiceId _lastVoice = 0;
    std::unordered_map<VoiceId, Voice> _voices;
    std::deque<AudioRecord> _records;
};

} // namespace platform
