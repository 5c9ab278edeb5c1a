#include "platform/AudioMixer.h"

#include "platform/AudioClip.h"

#include <gmock/gmock.h>

#include <atomic>
#include <thread>

namespace platform {
namespace {

std::shared_ptr<const AudioClip> Clip(std::vector<float> samples, int rate = 100, int channels = 1) {
    return std::make_shared<AudioClip>("test", rate, channels, std::move(samples));
}

VoiceRequest Request(std::shared_ptr<const AudioClip> clip, float volume = 1, bool loop = false) {
    VoiceRequest request;
    request.clip = std::move(clip);
    request.volume = volume;
    request.loop = loop;
    request.oneShot = !loop;
    return request;
}

// `frames` frames of the mix, channels interleaved.
std::vector<float> Pull(AudioMixer& mixer, std::size_t frames) {
    std::vector<float> out(frames * static_cast<std::size_t>(mixer.Channels()), 99.f);
    mixer.Mix(out.data(), frames);
    return out;
}

using ::testing::ElementsAre;
using ::testing::FloatNear;

TEST(AudioMixerTest, OneShotsOverlapEachAtItsVolumeAndTheSumStaysInRange) {
    AudioMixer mixer(100, 1);
    mixer.Start(Request(Clip({0.2f, 0.2f, 0.2f, 0.2f})));
    EXPECT_THAT(Pull(mixer, 2), ElementsAre(FloatNear(0.2f, 1e-6f), FloatNear(0.2f, 1e-6f)));
    // A second shot halfway through the first one sounds over it, at half its volume.
    mixer.Start(Request(Clip({0.4f, 0.4f, 0.4f}), 0.5f));
    EXPECT_THAT(Pull(mixer, 4), ElementsAre(FloatNear(0.4f, 1e-6f), FloatNear(0.4f, 1e-6f), FloatNear(0.2f, 1e-6f), 0.f));

    for (int i = 0; i < 5; ++i) mixer.Start(Request(Clip({0.5f, -0.5f})));
    EXPECT_THAT(Pull(mixer, 2), ElementsAre(1.f, -1.f));
}

TEST(AudioMixerTest, AVoicePlaysUntilItsClipEndsOrItIsStopped) {
    AudioMixer mixer(100, 1);
    const VoiceId shot = mixer.Start(Request(Clip({1, 1, 1})));
    const VoiceId hum = mixer.Start(Request(Clip({0.1f, 0.2f}), 1, true));
    EXPECT_EQ(mixer.Start(Request(nullptr)), 0u);
    EXPECT_TRUE(mixer.IsPlaying(shot));
    Pull(mixer, 3);
    EXPECT_FALSE(mixer.IsPlaying(shot));
    EXPECT_TRUE(mixer.IsPlaying(hum));
    // The loop goes round and round; volume changes reach it at once.
    mixer.SetVolume(hum, 0.5f);
    EXPECT_THAT(Pull(mixer, 3), ElementsAre(FloatNear(0.1f, 1e-6f), FloatNear(0.05f, 1e-6f), FloatNear(0.1f, 1e-6f)));
    mixer.Stop(hum);
    EXPECT_FALSE(mixer.IsPlaying(hum));
    EXPECT_EQ(mixer.PlayingCount(), 0u);
    EXPECT_THAT(Pull(mixer, 2), ElementsAre(0.f, 0.f));
}

TEST(AudioMixerTest, ClipsOfAnotherRateOrChannelCountAreFittedToTheOutput) {
    AudioMixer mixer(48000, 2);
    // A mono clip at half the rate: twice as long, blended between its samples, on both channels.
    mixer.Start(Request(Clip({0.f, 1.f}, 24000, 1)));
    EXPECT_THAT(Pull(mixer, 4), ElementsAre(0.f, 0.f, 0.5f, 0.5f, 1.f, 1.f, 1.f, 1.f));
    EXPECT_EQ(mixer.PlayingCount(), 0u);
    // A stereo clip keeps its sides.
    mixer.Start(Request(Clip({0.3f, -0.3f}, 48000, 2)));
    EXPECT_THAT(Pull(mixer, 1), ElementsAre(FloatNear(0.3f, 1e-6f), FloatNear(-0.3f, 1e-6f)));
}

TEST(AudioMixerTest, TooManyVoicesCutTheOldestOneShot) {
    AudioMixer mixer(100, 1);
    const VoiceId loop = mixer.Start(Request(Clip({0.f}), 1, true));
    const VoiceId first = mixer.Start(Request(Clip({0.f, 0.f})));
    VoiceId last = 0;
    for (std::size_t i = 0; i < AudioMixer::MaxVoices - 1; ++i) last = mixer.Start(Request(Clip({0.f, 0.f})));
    EXPECT_EQ(mixer.PlayingCount(), AudioMixer::MaxVoices);
    EXPECT_FALSE(mixer.IsPlaying(first));
    EXPECT_TRUE(mixer.IsPlaying(loop));
    EXPECT_TRUE(mixer.IsPlaying(last));
}

// The sound system mixes on its own thread while the game starts and stops voices on its own.
TEST(AudioMixerTest, MixingGoesOnWhileTheGameStartsAndStopsVoices) {
    AudioMixer mixer(48000, 2);
    std::atomic<bool> done = false;
    std::thread audio([&] {
        std::vector<float> block(256 * 2);
        while (!done) {
            mixer.Mix(block.data(), 256);
            for (float sample : block) ASSERT_LE(std::abs(sample), 1.f);
        }
    });
    const auto shot = AudioClip::Synthesise("shot");
    for (int i = 0; i < 2000; ++i) {
        const VoiceId voice = mixer.Start(Request(shot, 0.8f, i % 7 == 0));
        if (i % 3 == 0) mixer.Stop(voice);
        mixer.IsPlaying(voice);
    }
    done = true;
    audio.join();
    EXPECT_LE(mixer.PlayingCount(), AudioMixer::MaxVoices);
}

} // namespace
} // namespace platform
