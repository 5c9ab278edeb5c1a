/*
 * Owns the playing device and a cache of clips by reference. It starts with a recording device, so
 * sound calls work before a backend supplies its own. A reference is either synthesised or read
 * from a file under the content root, and later requests share the same clip.
 */
#include "platform/Audio.h"

#include "platform/ContentLibrary.h"
#include "platform/Error.h"
#include "platform/FileSystem.h"

namespace platform {

namespace {
constexpr std::string_view SynthPrefix = "synth:";
}

Audio::Audio(const Clock& clock, FileSystem& files, const ContentLibrary& content) : _files(files), _content(content) {
    auto recorder = std::make_unique<RecordingAudioDevice>(clock);
    // Taken before the move, which empties `recorder`.
    _recorder = recorder.get();
    _device = std::move(recorder);
}

void Audio::SetDevice(std::unique_ptr<AudioDevice> device) {
    if (!device) throw Error("The audio device cannot be missing");
    // Null for any other kind of device, so _recorder never points at the one being replaced.
    _recorder = dynamic_cast<RecordingAudioDevice*>(device.get());
    _device = std::move(device);
}

// The key is the reference exactly as written, so two spellings of one path load twice.
std::shared_ptr<const AudioClip> Audio::LoadClip(std::string_view reference) {
    if (auto found = _clips.find(reference); found != _clips.end()) return found->second;
    std::shared_ptr<const AudioClip> clip;
    if (reference.starts_with(SynthPrefix)) {
        clip = AudioClip::Synthesise(reference.substr(SynthPrefix.size()));
        if (!clip) {
            std::string known;
            for (const std::string& name : AudioClip::SynthesisedSounds()) known += (known.empty() ? "" : ", ") + name;
            throw Error("no sound '" + std::string(reference) + "' (synthesised sounds: " + known + ")");
        }
    } else {
        if (!reference.ends_with(".wav")) throw Error("sound '" + std::string(reference) + "': expected a .wav file or synth:name");
        IoResult<std::string> bytes = _files.ReadFile(_content.Root() / std::filesystem::path(reference));
        if (!bytes) throw Error("sound '" + std::string(reference) + "': " + bytes.Error().message);
        try {
            clip = AudioClip::FromWav(std::string(reference), bytes.Value());
        } catch (const Error& error) {
            throw Error("sound '" + std::string(reference) + "': " + error.what());
        }
    }
    // Reached only on success; a failed load is tried again next time.
    _clips.emplace(std::string(reference), clip);
    return clip;
}

} // namespace platform
