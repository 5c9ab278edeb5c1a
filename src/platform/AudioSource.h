#pragma once

#include "platform/AudioClip.h"
#include "platform/AudioDevice.h"
#include "platform/Component.h"

#include <glm/glm.hpp>

#include <memory>
#include <vector>

namespace platform {

class ComponentRegistry;

// A sound on a scene object: its clip plays (Play, restarting it) and any clip can be fired over it
// (PlayOneShot; one-shots overlap each other and the clip). Sounds play in real time, whatever the time
// scale. Disabling the source or its object silences it. Content:
//   {"type": "AudioSource", "clip": "synth:shot", "volume": 0.8, "loop": false}
class AudioSource : public Component {
public:
    const std::shared_ptr<const AudioClip>& Clip() const { return _clip; }
    void SetClip(std::shared_ptr<const AudioClip> clip) { _clip = std::move(clip); }
    // 0 .. 1; changing it changes the playing clip too (one-shots keep theirs).
    float Volume() const { return _volume; }
    void SetVolume(float volume);
    bool Loop() const { return _loop; }
    void SetLoop(bool loop) { _loop = loop; }

    // Plays the clip from its start (a clip already playing starts again).
    void Play();
    // Stops the clip and the one-shots.
    void Stop();
    // Whether the clip started by Play is still sounding.
    bool IsPlaying() const;
    // Fires `clip` once at this source's volume times `volumeScale`.
    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1);

    // Fires `clip` once at a point in the world, from no source.
    static void PlayClipAtPoint(std::shared_ptr<const AudioClip> clip, glm::vec3 position, float volume = 1);

    void WriteState(nlohmann::json& state) const override;
    static void Register(ComponentRegistry& registry);

protected:
    void OnDisable() override;

private:
    bool CanPlay(const char* what);

    std::shared_ptr<const AudioClip> _clip;
    float _volume = 1;
    bool _loop = false;
    VoiceId _voice = 0;
    std::vector<VoiceId> _oneShots;
};

} // namespace platform
