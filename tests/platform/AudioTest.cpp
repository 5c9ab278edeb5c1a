/*
 * Plays sounds through the engine's audio and checks what its recording device saw. A test starts
 * sounds through an AudioSource, lets frames pass with Step or StepSeconds, then reads the
 * recorder, which keeps both the history of started sounds and the count still playing. A started
 * voice ends by itself only as time passes, so the order of steps and checks matters. Other tests
 * cover the vibration, the clips themselves and sources built from JSON content.
 */
#include "platform/AudioSource.h"

#include "platform/Audio.h"
#include "platform/Error.h"
#include "platform/Vibration.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace platform {
namespace {

// A 16-bit PCM WAV file of the given interleaved samples.
std::string Wav(int channels, int rate, const std::vector<std::int16_t>& samples) {
    std::string bytes;
    // Appends the low bytes of a value, least significant first, as RIFF files store numbers: 8000
    // (0x1F40) in four bytes becomes 40 1F 00 00.
    auto put = [&](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    };
    const auto dataSize = static_cast<std::uint32_t>(samples.size() * 2);
    bytes += "RIFF";
    // The RIFF size counts what follows this field: 4 bytes of WAVE, 24 of the fmt chunk and 8 of
    // the data header make 36, plus the samples. Three mono samples give 42.
    put(36 + dataSize, 4);
    bytes += "WAVEfmt ";
    put(16, 4);
    put(1, 2);
    put(static_cast<std::uint32_t>(channels), 2);
    put(static_cast<std::uint32_t>(rate), 4);
    put(static_cast<std::uint32_t>(rate * channels * 2), 4);
    put(static_cast<std::uint32_t>(channels * 2), 2);
    put(16, 2);
    bytes += "data";
    put(dataSize, 4);
    for (std::int16_t sample : samples) put(static_cast<std::uint16_t>(sample), 2);
    return bytes;
}

class AudioTest : public EngineTest {
protected:
    RecordingAudioDevice& Recorder() { return *engine->Audio().Recorder(); }
    std::shared_ptr<const AudioClip> Sound(const char* name) { return engine->Audio().LoadClip(name); }

    // The object's name is what the recorder reports as the source. The clip set here is the one
    // Play uses; PlayOneShot is given its own.
    AudioSource& MakeSource(float volume) {
        AudioSource& source = engine->CreateObject("Gun").AddComponent<AudioSource>();
        source.SetVolume(volume);
        source.SetClip(Sound("synth:bolt"));
        return source;
    }
};

TEST_F(AudioTest, OneShotsOverlapAndAreRecorded) {
    AudioSource& source = MakeSource(0.5f);
    auto shot = Sound("synth:shot");
    // Moves to frame 1 before the first shot, so the recorded frame number is checked against
    // something other than zero.
    Step();
    source.PlayOneShot(shot, 0.8f);
    Step();
    source.PlayOneShot(shot);
    EXPECT_EQ(Recorder().PlayingCount(), 2u) << "the second shot does not cut the first";
    ASSERT_EQ(Recorder().Records().size(), 2u);
    const AudioRecord& first = Recorder().Records()[0];
    EXPECT_EQ(first.clip, "synth:shot");
    EXPECT_EQ(first.source, "Gun");
    EXPECT_TRUE(first.oneShot);
    // A one-shot's volume is the source's times its own scale: 0.5 * 0.8 = 0.4. The second shot
    // gives no scale and keeps 0.5.
    EXPECT_FLOAT_EQ(first.volume, 0.4f);
    EXPECT_EQ(first.frame, 1u);
    EXPECT_FLOAT_EQ(Recorder().Records()[1].volume, 0.5f);
    EXPECT_EQ(Recorder().CountOf("synth:shot"), 2u);

    // Sounds keep real time: slow motion does not stretch them.
    engine->Clock().SetTimeScale(0.1f);
    // The second shot started in the current frame, so its whole length still has to pass; the
    // 0.05 s takes the run beyond its end.
    StepSeconds(shot->Length() + 0.05f);
    EXPECT_EQ(Recorder().PlayingCount(), 0u);
}

TEST_F(AudioTest, PlayRestartsTheClipAndStopSilencesEverything) {
    AudioSource& source = MakeSource(1);
    source.Play();
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_EQ(Recorder().PlayingCount(), 1u) << "the clip started again rather than twice";
    // Both starts stay in the history although only the later voice is still playing.
    EXPECT_EQ(Recorder().Records().size(), 2u);
    source.SetVolume(0.25f);
    // The last record belongs to the second Play, so this shows that SetVolume reaches a voice
    // already playing.
    EXPECT_FLOAT_EQ(Recorder().VolumeOf(Recorder().Records().back().voice), 0.25f);

    source.PlayOneShot(Sound("synth:click"));
    // Stop has to end two voices here, the clip's and the one-shot's.
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(Recorder().PlayingCount(), 0u);

    source.Play();
    StepSeconds(source.Clip()->Length() + 0.05f);
    EXPECT_FALSE(source.IsPlaying()) << "the clip ended";

    source.Play();
    source.SetEnabled(false);
    EXPECT_EQ(Recorder().PlayingCount(), 0u) << "a disabled source is silent";
    // Sounds asked of a disabled source are dropped with a warning in the log, not an exception.
    source.PlayOneShot(Sound("synth:click"));
    EXPECT_EQ(Recorder().PlayingCount(), 0u);
    EXPECT_TRUE(engine->Log().Contains("disabled audio source", LogLevel::Warning));
}

TEST_F(AudioTest, ClipAtAPointAndTheVibrationAreRecorded) {
    AudioSource::PlayClipAtPoint(Sound("synth:magazine"), {1, 2, -10}, 0.7f);
    ASSERT_EQ(Recorder().Records().size(), 1u);
    EXPECT_TRUE(Recorder().Records()[0].positioned);
    EXPECT_EQ(Recorder().Records()[0].position, glm::vec3(1, 2, -10));
    EXPECT_FLOAT_EQ(Recorder().Records()[0].volume, 0.7f);

    float felt = 0;
    // Adds up the durations, so a motor run twice by one Vibrate would show as double the expected
    // time.
    engine->Vibration().SetMotor([&](float seconds) { felt += seconds; });
    Step(2);
    engine->Vibration().Vibrate();
    ASSERT_EQ(engine->Vibration().Count(), 1u);
    EXPECT_EQ(engine->Vibration().Records()[0].frame, 2u);
    EXPECT_FLOAT_EQ(engine->Vibration().Records()[0].seconds, Vibration::ShortSeconds);
    EXPECT_FLOAT_EQ(felt, Vibration::ShortSeconds);
}

TEST_F(AudioTest, SynthesisedSoundsAreShortAudibleAndLoadedOnce) {
    for (const std::string& name : AudioClip::SynthesisedSounds()) {
        auto clip = Sound(("synth:" + name).c_str());
        // Compares pointers, not samples: a second load of the same name must return the same clip
        // object.
        EXPECT_EQ(clip, Sound(("synth:" + name).c_str())) << name;
        EXPECT_GT(clip->Length(), 0.02f) << name;
        EXPECT_LT(clip->Length(), 1.f) << name;
        float loudest = 0;
        for (float sample : clip->Samples()) loudest = std::max(loudest, std::abs(sample));
        EXPECT_GT(loudest, 0.2f) << name;
        EXPECT_LE(loudest, 1.f) << name;
    }
    EXPECT_THROW(Sound("synth:cannon"), Error);
    EXPECT_THROW(Sound("audio/missing.wav"), Error);
}

TEST_F(AudioTest, WavFilesDecode) {
    // Six interleaved samples in two channels are three frames, lasting 3/8000 s. Samples scale by
    // 1/32768, so 16384 becomes 0.5 and -32768 becomes -1.
    auto clip = AudioClip::FromWav("stereo", Wav(2, 8000, {0, 16384, -32768, 32767, 100, -100}));
    EXPECT_EQ(clip->Channels(), 2);
    EXPECT_EQ(clip->SampleRate(), 8000);
    EXPECT_EQ(clip->FrameCount(), 3u);
    EXPECT_FLOAT_EQ(clip->Length(), 3.f / 8000.f);
    ASSERT_EQ(clip->Samples().size(), 6u);
    EXPECT_FLOAT_EQ(clip->Samples()[1], 0.5f);
    EXPECT_FLOAT_EQ(clip->Samples()[2], -1.f);

    std::string truncated = Wav(1, 8000, {1, 2, 3});
    // Drops the last sample while the header still announces all 6 bytes of data.
    truncated.resize(truncated.size() - 2);
    std::string wideSamples = Wav(1, 8000, {1});
    // Byte 34 is the low byte of the bits-per-sample field, after the 12-byte RIFF header, the
    // 8-byte chunk header and 14 bytes of format fields.
    wideSamples[34] = 24; // 24-bit samples
    for (const std::string& bad : {std::string("RIFF0000WAVX"), truncated, wideSamples})
        EXPECT_THROW(AudioClip::FromWav("bad", bad), Error);
}

TEST_F(AudioTest, SourcesComeFromContent) {
    nlohmann::json node = {{"name", "Gun"},
                           {"components", {{{"type", "AudioSource"}, {"clip", "synth:click"}, {"volume", 0.3}, {"loop", true}}}}};
    SceneObject& gun = engine->Instantiate({std::make_shared<const nlohmann::json>(node), "gun.json", ""});
    AudioSource* source = gun.GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->Clip(), Sound("synth:click"));
    EXPECT_FLOAT_EQ(source->Volume(), 0.3f);
    EXPECT_TRUE(source->Loop());

    // One wrong field per case: an unknown synthesised sound, a clip that is not a string and a
    // volume out of range.
    for (const nlohmann::json& field : {nlohmann::json{{"clip", "synth:cannon"}}, nlohmann::json{{"clip", 3}},
                                        nlohmann::json{{"volume", 2}}}) {
        nlohmann::json component = field;
        component["type"] = "AudioSource";
        nlohmann::json bad = {{"name", "Gun"}, {"components", {component}}};
        EXPECT_THROW(engine->Instantiate({std::make_shared<const nlohmann::json>(bad), "gun.json", ""}), ContentError)
            << field.dump();
    }
}

} // namespace
} // namespace platform
