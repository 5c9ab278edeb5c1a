/*
 * Simulates playback with arithmetic alone: starting a voice works out the real time at which its
 * clip would end, and whether it sounds is later a comparison of the clock with that time. Two
 * stores live apart: the voices, which stopping and pruning remove, and the log of starts, which
 * keeps its entries when a voice stops. No timer runs, so an ended voice stays in the map until
 * the next Start.
 */
#include "platform/AudioDevice.h"

#include "platform/AudioClip.h"
#include "platform/Clock.h"

#include <algorithm>
#include <limits>

namespace platform {

VoiceId RecordingAudioDevice::Start(const VoiceRequest& request) {
    if (!request.clip) return 0;
    ForgetEnded();
    const VoiceId voice = ++_lastVoice;
    const double now = _clock.RealTime();
    // A 0.5 s clip started at real time 10 ends at 10.5; infinity keeps a loop ahead of the clock
    // until Stop erases it.
    const double endsAt = request.loop ? std::numeric_limits<double>::infinity() : now + request.clip->Length();
    _voices[voice] = {endsAt, request.volume};

    AudioRecord record;
    record.voice = voice;
    record.clip = request.clip->Name();
    record.source = request.source;
    record.volume = request.volume;
    record.loop = request.loop;
    record.oneShot = request.oneShot;
    record.positioned = request.positioned;
    record.position = request.position;
    record.realTime = now;
    record.gameTime = _clock.Time();
    record.frame = _clock.FrameCount();
    _records.push_back(std::move(record));
    // One record is added per call, so dropping one is enough to hold the limit.
    if (_records.size() > MaxRecords) _records.pop_front();
    return voice;
}

void RecordingAudioDevice::Stop(VoiceId voice) { _voices.erase(voice); }

bool RecordingAudioDevice::IsPlaying(VoiceId voice) const {
    auto found = _voices.find(voice);
    return found != _voices.end() && _clock.RealTime() < found->second.endsAt;
}

void RecordingAudioDevice::SetVolume(VoiceId voice, float volume) {
    if (auto found = _voices.find(voice); found != _voices.end()) found->second.volume = volume;
}

float RecordingAudioDevice::VolumeOf(VoiceId voice) const {
    // The IsPlaying check comes first because it proves the voice is in the map; at() would throw
    // for a stopped one.
    return IsPlaying(voice) ? _voices.at(voice).volume : 0.f;
}

// Compares end times rather than returning the map's size, since ended voices may still be in it.
std::size_t RecordingAudioDevice::PlayingCount() const {
    const double now = _clock.RealTime();
    return static_cast<std::size_t>(
        std::count_if(_voices.begin(), _voices.end(), [&](const auto& voice) { return now < voice.second.endsAt; }));
}

std::size_t RecordingAudioDevice::CountOf(const std::string& clip) const {
    return static_cast<std::size_t>(
        std::count_if(_records.begin(), _records.end(), [&](const AudioRecord& record) { return record.clip == clip; }));
}

void RecordingAudioDevice::ForgetEnded() {
    const double now = _clock.RealTime();
    std::erase_if(_voices, [&](const auto& voice) { return now >= voice.second.endsAt; });
}

} // namespace platform
