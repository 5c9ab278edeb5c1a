/*
 * Opens the SDL sound output, starts and stops one synthesised clip on it, and checks that an
 * unknown driver name yields no device but a message that mentions audio.
 */
#include "platform/backend/sdl/SdlAudioDevice.h"

#include "platform/AudioClip.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace platform {
namespace {

// The tests run with SDL's dummy audio driver: a sound output that plays into nothing.
TEST(SdlAudioDeviceTest, OpensTheOutputAndPlaysThroughIt) {
    std::string problem;
    auto device = SdlAudioDevice::Open(problem);
    ASSERT_TRUE(device) << problem;
    EXPECT_EQ(device->DriverName(), "dummy");
    EXPECT_GT(device->SampleRate(), 0);
    EXPECT_EQ(device->Channels(), 2);
    VoiceRequest request;
    request.clip = AudioClip::Synthesise("shot");
    request.oneShot = true;
    const VoiceId voice = device->Start(request);
    EXPECT_NE(voice, 0u);
    device->Stop(voice);
    EXPECT_FALSE(device->IsPlaying(voice));
}

TEST(SdlAudioDeviceTest, WithoutASoundOutputItSaysWhy) {
    const char* before = std::getenv("SDL_AUDIODRIVER");
    // Copied now, since the text getenv points to may not outlive the setenv below.
    const std::string kept = before ? before : "";
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    std::string problem;
    EXPECT_FALSE(SdlAudioDevice::Open(problem));
    EXPECT_NE(problem.find("audio"), std::string::npos) << problem;
    // The environment belongs to the whole process, so the old value or its absence is put back
    // for later tests.
    if (before) ::setenv("SDL_AUDIODRIVER", kept.c_str(), 1);
    else ::unsetenv("SDL_AUDIODRIVER");
}

} // namespace
} // namespace platform
