/*
 * Sums the live voices into an output buffer. A voice's play head counts clip frames and moves on
 * by the voice's step for each output frame, which also does the resampling. The public methods
 * take the lock and the private helpers expect it to be held already: the mutex is not recursive,
 * so a helper that locked again would hang. Mixing only marks a voice as ended; the next Start
 * drops it and its hold on the clip.
 */
#include "platform/AudioMixer.h"

#include "platform/AudioClip.h"

#include <algorithm>
#include <cmath>

namespace platform {

// At least 1 for both, because the rate divides in every step and the channel count sizes the
// output.
AudioMixer::AudioMixer(int sampleRate, int channels)
    : _sampleRate(std::max(sampleRate, 1)), _channels(std::max(channels, 1)) {}

VoiceId AudioMixer::Start(const VoiceRequest& request) {
    if (!request.clip) return 0;
    std::lock_guard lock(_mutex);
    ForgetEnded();
    // Ended voices are already gone here, so only sounding ones count towards the limit. Voices
    // are appended, so the first match is the oldest one-shot and begin() the oldest voice of all.
    if (_voices.size() >= MaxVoices) {
        auto oldest = std::find_if(_voices.begin(), _voices.end(), [](const Voice& voice) { return voice.oneShot; });
        _voices.erase(oldest == _voices.end() ? _voices.begin() : oldest);
    }
    Voice voice;
    voice.id = ++_lastVoice;
    voice.clip = request.clip;
    // A 22050 Hz clip on a 44100 Hz output gets step 0.5: each clip frame lasts two output frames.
    voice.step = static_cast<double>(request.clip->SampleRate()) / _sampleRate;
    voice.volume = std::clamp(request.volume, 0.f, 1.f);
    voice.loop = request.loop;
    voice.oneShot = request.oneShot;
    // An empty clip is born ended. MixVoice must not see it: looping it would take fmod by zero
    // and index samples that do not exist.
    voice.ended = request.clip->FrameCount() == 0;
    _voices.push_back(std::move(voice));
    return _voices.back().id;
}

void AudioMixer::Stop(VoiceId voice) {
    std::lock_guard lock(_mutex);
    std::erase_if(_voices, [&](const Voice& v) { return v.id == voice; });
}

bool AudioMixer::IsPlaying(VoiceId voice) const {
    std::lock_guard lock(_mutex);
    return std::any_of(_voices.begin(), _voices.end(), [&](const Voice& v) { return v.id == voice && !v.ended; });
}

void AudioMixer::SetVolume(VoiceId voice, float volume) {
    std::lock_guard lock(_mutex);
    for (Voice& v : _voices)
        if (v.id == voice) v.volume = std::clamp(volume, 0.f, 1.f);
}

int AudioMixer::SampleRate() const {
    std::lock_guard lock(_mutex);
    return _sampleRate;
}

int AudioMixer::Channels() const {
    std::lock_guard lock(_mutex);
    return _channels;
}

void AudioMixer::SetOutput(int sampleRate, int channels) {
    std::lock_guard lock(_mutex);
    _sampleRate = std::max(sampleRate, 1);
    _channels = std::max(channels, 1);
    // Heads are kept in clip frames, so voices hold their place and only the steps depend on the
    // new rate.
    for (Voice& voice : _voices) voice.step = static_cast<double>(voice.clip->SampleRate()) / _sampleRate;
}

std::size_t AudioMixer::PlayingCount() const {
    std::lock_guard lock(_mutex);
    return static_cast<std::size_t>(
        std::count_if(_voices.begin(), _voices.end(), [](const Voice& voice) { return !voice.ended; }));
}

void AudioMixer::Mix(float* out, std::size_t frames) {
    std::lock_guard lock(_mutex);
    const std::size_t count = frames * static_cast<std::size_t>(_channels);
    std::fill(out, out + count, 0.f);
    for (Voice& voice : _voices)
        if (!voice.ended) MixVoice(voice, out, frames);
    // Limited once, after all voices are added: 0.8 + 0.8 - 0.8 gives 0.8, while limiting after
    // each voice would give 0.2 and make the result depend on their order.
    for (std::size_t i = 0; i < count; ++i) out[i] = std::clamp(out[i], -1.f, 1.f);
}

void AudioMixer::MixVoice(Voice& voice, float* out, std::size_t frames) const {
    const AudioClip& clip = *voice.clip;
    const std::vector<float>& samples = clip.Samples();
    const std::size_t length = clip.FrameCount();
    const auto clipChannels = static_cast<std::size_t>(clip.Channels());
    const auto outChannels = static_cast<std::size_t>(_channels);
    for (std::size_t frame = 0; frame < frames; ++frame) {
        if (voice.head >= static_cast<double>(length)) {
            if (!voice.loop) {
                voice.ended = true;
                return;
            }
            // The remainder keeps the fraction, so the loop stays in time: head 100.5 in a clip of
            // 100 frames becomes 0.5. It also copes with a step longer than the clip.
            voice.head = std::fmod(voice.head, static_cast<double>(length));
        }
        // Between the two nearest frames of the clip; past the last one a loop goes on from its start.
        const auto at = static_cast<std::size_t>(voice.head);
        // Head 2.25 gives frame 2 and 0.25, so the output is frame 2 plus a quarter of the way to
        // frame 3.
        const float between = static_cast<float>(voice.head - static_cast<double>(at));
        std::size_t next = at + 1;
        if (next >= length) next = voice.loop ? 0 : at;
        for (std::size_t c = 0; c < outChannels; ++c) {
            // A stereo clip on four channels repeats as 0, 1, 0, 1.
            const std::size_t source = clipChannels == 1 ? 0 : c % clipChannels;
            const float a = samples[at * clipChannels + source];
            const float b = samples[next * clipChannels + source];
            out[frame * outChannels + c] += voice.volume * (a + (b - a) * between);
        }
        voice.head += voice.step;
    }
    // Catches a clip that runs out exactly with the buffer, so IsPlaying turns false now and not
    // one Mix later.
    if (!voice.loop && voice.head >= static_cast<double>(length)) voice.ended = true;
}

void AudioMixer::ForgetEnded() {
    std::erase_if(_voices, [](const Voice& voice) { return voice.ended; });
}

} // namespace platform
