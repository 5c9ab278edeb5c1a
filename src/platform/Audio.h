#pragma once

#include "platform/AudioClip.h"
#include "platform/AudioDevice.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class Clock;
class ContentLibrary;
class FileSystem;

// The engine's sound: the device that plays, and the clips content names, each loaded once.
class Audio {
public:
    Audio(const Clock& clock, FileSystem& files, const ContentLibrary& content);
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    AudioDevice& Device() { return *_device; }
    // Replaces the device (the backend does this at start-up, before anything plays: voices started on
    // the old device are forgotten).
    void SetDevice(std::unique_ptr<AudioDevice> device);
    // The device when it is the recording one (headless and in tests), else null.
    RecordingAudioDevice* Recorder() { return _recorder; }

    // "synth:shot" or a WAV file of the content folder ("audio/shot.wav"); fails with an Error naming the
    // sound and what is wrong.
    std::shared_ptr<const AudioClip> LoadClip(std::string_view reference);

private:
    FileSystem& _files;
    const ContentLibrary& _content;
    std::unique_ptr<AudioDevice> _device;
    RecordingAudioDevice* _recorder = nullptr;
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> _clips;
};

} // namespace platform
