#pragma once

#include "platform/AudioMixer.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// The game's sound through the system's default output: SDL's audio thread pulls the mix of the playing
// voices (AudioMixer) in small blocks, float samples, stereo at the device's own rate.
class SdlAudioDevice final : public AudioMixer {
public:
    // Starts SDL's audio and opens the default output; null, with the reason in `problem`, when there is
    // none (no sound card, no sound server): the game then goes on without sound.
    static std::unique_ptr<SdlAudioDevice> Open(std::string& problem);
    // Closes the output (waiting for the audio thread to be out of the mix) and stops SDL's audio.
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    // The driver SDL plays through ("pulseaudio", "alsa", "dummy", ...).
    std::string DriverName() const;

private:
    SdlAudioDevice();
    static void Pull(void* device, std::uint8_t* stream, int bytes);

    std::uint32_t _device = 0;
};

} // namespace platform
