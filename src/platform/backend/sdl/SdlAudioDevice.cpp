/*
 * Opens SDL's default output and lets its audio thread pull mixed samples through Pull. Open
 * builds the device, starts the audio subsystem and returns null with a reason on failure; the
 * destructor undoes both steps.
 */
#include "platform/backend/sdl/SdlAudioDevice.h"

#include <SDL.h>

namespace platform {

namespace {
constexpr int PreferredRate = 48000;
constexpr int OutputChannels = 2;
// About 20 ms at 48 kHz: short enough that a shot is heard with its flash.
constexpr Uint16 BlockFrames = 1024;
} // namespace

SdlAudioDevice::SdlAudioDevice() : AudioMixer(PreferredRate, OutputChannels) {}

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(std::string& problem) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        problem = std::string("could not start SDL's audio: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice());
    SDL_AudioSpec wanted{};
    wanted.freq = PreferredRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = OutputChannels;
    wanted.samples = BlockFrames;
    wanted.callback = Pull;
    wanted.userdata = device.get();
    SDL_AudioSpec obtained{};
    // SDL converts the sample format and channels; the rate the device likes best is mixed at directly.
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (id == 0) {
        problem = std::string("could not open the sound output: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    device->_device = id;
    // The output opens paused, so the mixer learns the real rate before the first callback.
    // Obtaining 44100 instead of 48000 would otherwise play at the wrong speed.
    device->SetOutput(obtained.freq, OutputChannels);
    SDL_PauseAudioDevice(id, 0);
    return device;
}

SdlAudioDevice::~SdlAudioDevice() {
    // Zero means Open failed and has already stopped the subsystem; stopping it again would
    // unbalance SDL's count.
    if (_device == 0) return;
    SDL_CloseAudioDevice(_device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string SdlAudioDevice::DriverName() const {
    const char* driver = SDL_GetCurrentAudioDriver();
    return driver ? driver : "";
}

void SdlAudioDevice::Pull(void* device, std::uint8_t* stream, int bytes) {
    // A stereo frame of floats takes 8 bytes, so a block of 8192 bytes is 1024 frames.
    const auto frames = static_cast<std::size_t>(bytes) / (sizeof(float) * OutputChannels);
    static_cast<SdlAudioDevice*>(device)->Mix(reinterpret_cast<float*>(stream), frames);
}

} // namespace platform
