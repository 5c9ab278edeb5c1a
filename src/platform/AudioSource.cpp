/*
 * Turns play requests on a scene object into voices on the engine's audio device and remembers
 * their ids, so that they can be stopped or changed later. The clip's voice and the one-shots are
 * tracked apart: replaying replaces the first and leaves the others sounding. An id may outlive
 * its sound, so the device is asked whether it still plays. Starting needs an enabled source;
 * stopping does not.
 */
#include "platform/AudioSource.h"

#include "platform/Audio.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace platform {

void AudioSource::SetVolume(float volume) {
    _volume = std::clamp(volume, 0.f, 1.f);
    if (_voice) Engine().Audio().Device().SetVolume(_voice, _volume);
}

// `what` completes the warning, as in "Cannot play a one-shot on a disabled audio source".
bool AudioSource::CanPlay(const char* what) {
    if (IsActiveAndEnabled()) return true;
    Engine().Log().Warning(std::string("Cannot ") + what + " a disabled audio source ('" + Object().Path() + "')");
    return false;
}

void AudioSource::Play() {
    if (!CanPlay("play")) return;
    AudioDevice& device = Engine().Audio().Device();
    // The device overlaps voices freely, so without this the old run would sound on under the new
    // one, its id lost.
    if (_voice) device.Stop(_voice);
    VoiceRequest request;
    request.clip = _clip;
    request.volume = _volume;
    request.loop = _loop;
    request.source = Object().Path();
    // Without a clip the device answers 0, which leaves the source with no voice and IsPlaying
    // false.
    _voice = device.Start(request);
}

void AudioSource::Stop() {
    AudioDevice& device = Engine().Audio().Device();
    if (_voice) device.Stop(_voice);
    _voice = 0;
    for (VoiceId voice : _oneShots) device.Stop(voice);
    _oneShots.clear();
}

bool AudioSource::IsPlaying() const { return _voice && Engine().Audio().Device().IsPlaying(_voice); }

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
    if (!clip || !CanPlay("play a one-shot on")) return;
    AudioDevice& device = Engine().Audio().Device();
    // Drops the ids of finished shots first, so the list does not grow with every shot fired.
    std::erase_if(_oneShots, [&](VoiceId voice) { return !device.IsPlaying(voice); });
    VoiceRequest request;
    request.clip = std::move(clip);
    // The product is limited too: volume 0.5 at scale 3 gives 1.5, played at 1.
    request.volume = std::clamp(_volume * volumeScale, 0.f, 1.f);
    request.oneShot = true;
    request.source = Object().Path();
    if (VoiceId voice = device.Start(request)) _oneShots.push_back(voice);
}

// Being static, it finds the device through the current engine. The voice's id is not kept, so no
// source's Stop reaches this sound.
void AudioSource::PlayClipAtPoint(std::shared_ptr<const AudioClip> clip, glm::vec3 position, float volume) {
    if (!clip) return;
    VoiceRequest request;
    request.clip = std::move(clip);
    request.volume = std::clamp(volume, 0.f, 1.f);
    request.oneShot = true;
    request.positioned = true;
    request.position = position;
    Engine::Current().Audio().Device().Start(request);
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::WriteState(nlohmann::json& state) const {
    Component::WriteState(state);
    state["clip"] = _clip ? _clip->Name() : "";
    state["volume"] = _volume;
    state["loop"] = _loop;
    state["isPlaying"] = IsPlaying();
}

void AudioSource::Register(ComponentRegistry& registry) {
    registry.Register<AudioSource>("AudioSource", [](AudioSource& source, FieldReader& fields) {
        AudioClip::ReadField(fields, "clip", source._clip);
        // Phrased as "not within the range" so that a NaN, for which both comparisons are false,
        // fails as well.
        if (fields.Read("volume", source._volume) && !(source._volume >= 0 && source._volume <= 1))
            fields.Fail("volume", "expected a volume from 0 to 1");
        fields.Read("loop", source._loop);
    });
}

} // namespace platform
