/*
 * Exercises audio playback from two sides. The fixture tests give the engine a backend that
 * records calls, drive the engine's public methods, then compare the recorded calls or the
 * engine's state with what they expect. The SDL_mixer tests leave the engine out and drive that
 * backend directly, with a generated WAV file or with names that do not exist. The engine comes
 * from getInstance and is shared by the fixture tests, so each one starts by setting a fresh
 * backend and finishes with end().
 */
#include "engine/audio/audio_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/null_audio_backend.h"
#include "engine/audio/sdl_mixer_audio_backend.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

using engine::AudioCall;
using engine::AudioEngine;
using engine::NullAudioBackend;
using Kind = engine::AudioCall::Kind;

namespace {

class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto backend = std::make_unique<NullAudioBackend>();
        // The raw pointer is taken before the move, because the engine owns the backend
        // afterwards. It is usable only while the engine keeps that backend, so a test that sets
        // another one must stop using recorder.
        recorder = backend.get();
        audio()->setBackend(std::move(backend));
    }
    void TearDown() override { audio()->end(); }
    static AudioEngine* audio() { return AudioEngine::getInstance(); }

    std::vector<std::string> described() const
    {
        std::vector<std::string> out;
        for (const auto& call : recorder->calls()) out.push_back(call.describe());
        return out;
    }

    NullAudioBackend* recorder = nullptr;
};

TEST_F(AudioEngineTest, RecordsEveryCallInOrderWithItsArguments)
{
    audio()->preloadEffect("MP3/a.mp3");
    audio()->preloadEffect("MP3/b.mp3");
    const unsigned int first = audio()->playEffect("MP3/a.mp3");
    const unsigned int second = audio()->playEffect("MP3/b.mp3", true, 1.5f, -0.5f, 0.25f);
    audio()->stopEffect(first);
    audio()->pauseAllEffects();
    audio()->resumeAllEffects();
    audio()->stopAllEffects();
    audio()->unloadEffect("MP3/a.mp3");
    audio()->playBackgroundMusic("MP3/theme.mp3", true);
    audio()->stopBackgroundMusic();

    // An id of 0 means that nothing plays, as the missing-file test below shows, so a started
    // effect must have another one.
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, first);
    // The first playEffect passed only a name, so its line shows the defaults: no loop, pitch 1,
    // pan 0, gain 1. The ids are spliced in because their exact values are not part of the check.
    const std::vector<std::string> expected = {
        "preloadEffect MP3/a.mp3",
        "preloadEffect MP3/b.mp3",
        "playEffect MP3/a.mp3 loop=0 pitch=1 pan=0 gain=1 id=" + std::to_string(first),
        "playEffect MP3/b.mp3 loop=1 pitch=1.5 pan=-0.5 gain=0.25 id=" + std::to_string(second),
        "stopEffect id=" + std::to_string(first),
        "pauseAllEffects",
        "resumeAllEffects",
        "stopAllEffects",
        "unloadEffect MP3/a.mp3",
        "playBackgroundMusic MP3/theme.mp3 loop=1",
        "stopBackgroundMusic release=0",
    };
    EXPECT_EQ(described(), expected);
}

TEST_F(AudioEngineTest, OutOfRangeArgumentsAreBroughtIntoRange)
{
    audio()->setEffectsVolume(1.7f);
    audio()->setBackgroundMusicVolume(-0.2f);
    // Pitch 0 becomes 1, pan 3 becomes 1 and gain 2 becomes 1. NaN compares false with every
    // number, so a simple clamp may let it through; here it has to end as pitch 1, pan 0 and gain
    // 0.
    audio()->playEffect("x.mp3", false, 0.f, 3.f, 2.f);
    audio()->playEffect("x.mp3", false, NAN, NAN, NAN);

    EXPECT_FLOAT_EQ(audio()->getEffectsVolume(), 1.f);
    EXPECT_FLOAT_EQ(audio()->getBackgroundMusicVolume(), 0.f);
    const auto plays = recorder->callsOf(Kind::PlayEffect);
    // Fatal on a wrong count, because plays[0] and plays[1] are indexed below.
    ASSERT_EQ(plays.size(), 2u);
    for (const auto& play : plays) EXPECT_FLOAT_EQ(play.pitch, 1.f);
    EXPECT_FLOAT_EQ(plays[0].pan, 1.f);
    EXPECT_FLOAT_EQ(plays[0].gain, 1.f);
    EXPECT_FLOAT_EQ(plays[1].pan, 0.f);
    EXPECT_FLOAT_EQ(plays[1].gain, 0.f);
}

TEST_F(AudioEngineTest, MusicStateFollowsPlayPauseResumeAndStop)
{
    struct Step {
        // A plain function pointer is enough: audio() is static, so the lambdas capture nothing.
        void (*act)();
        bool playing;
    };
    // The rows share one engine and each starts from the state the row before it left, so their
    // order matters.
    const Step steps[] = {
        {[] {}, false},
        {[] { audio()->resumeBackgroundMusic(); }, false},  // nothing to resume yet
        {[] { audio()->playBackgroundMusic("m.mp3"); }, true},
        {[] { audio()->pauseBackgroundMusic(); }, false},
        {[] { audio()->resumeBackgroundMusic(); }, true},
        {[] { audio()->stopBackgroundMusic(); }, false},
        {[] { audio()->pauseBackgroundMusic(); }, false},
        {[] { audio()->resumeBackgroundMusic(); }, false},  // a stopped tune stays stopped
    };
    int index = 0;
    for (const auto& step : steps) {
        step.act();
        EXPECT_EQ(audio()->isBackgroundMusicPlaying(), step.playing) << "step " << index;
        ++index;
    }
    // The last stop did not ask for release, so the tune is silent but still loaded until the stop
    // with true.
    EXPECT_TRUE(recorder->musicLoaded());
    audio()->stopBackgroundMusic(true);
    EXPECT_FALSE(recorder->musicLoaded());
}

TEST_F(AudioEngineTest, ChangedVolumesCarryOverToANewBackend)
{
    audio()->setEffectsVolume(0.f);
    auto next = std::make_unique<NullAudioBackend>();
    NullAudioBackend* nextRecorder = next.get();
    audio()->setBackend(std::move(next));

    // Exactly one call is expected: the changed effects volume is passed on, while the music
    // volume, which this test leaves alone, is not sent.
    ASSERT_EQ(nextRecorder->calls().size(), 1u);
    EXPECT_EQ(nextRecorder->calls()[0].describe(), "setEffectsVolume 0");
    // Puts the shared engine back to full effects volume for the tests that follow.
    audio()->setEffectsVolume(1.f);
}

TEST_F(AudioEngineTest, RecordingCanBeSwitchedOff)
{
    recorder->setRecording(false);
    const unsigned int id = audio()->playEffect("x.mp3");
    // Switching recording off empties the log but must not change the result: the caller still
    // gets a usable id.
    EXPECT_NE(id, 0u);
    EXPECT_TRUE(recorder->calls().empty());
}

// A short 16-bit stereo tone as a WAV file, enough for SDL_mixer to load.
void writeTone(const std::string& path, int frames)
{
    const int rate = 44100;
    const int channels = 2;
    std::vector<std::int16_t> samples;
    for (int i = 0; i < frames; ++i) {
        const auto v = static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * 440 * i / rate));
        for (int c = 0; c < channels; ++c) samples.push_back(v);
    }
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    // The stream closes when the function returns, so the file is complete before a backend opens
    // it.
    std::ofstream out(path, std::ios::binary);
    // Writes the bytes in the machine's own order. WAV fields are little-endian, so the header
    // relies on a little-endian host.
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The size leaves out the first 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for the
    // data header make 36. With 44100 frames the data is 44100 * 2 * 2 = 176400 bytes, so 176436
    // is written.
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(channels);
    u32(rate);
    u32(rate * channels * 2);
    u16(channels * 2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    out.write(reinterpret_cast<const char*>(samples.data()), dataBytes);
}

TEST(SdlMixerAudioBackendTest, PlaysEffectsAndMusicOnTheDummyDevice)
{
    prismo::test::TempDir dir;
    writeTone((dir.path() / "tone.wav").string(), 44100);
    const std::string root = dir.str();
    // The resolver puts nothing between root and name, so dir.str() has to end with a separator.
    auto backend =
        engine::SdlMixerAudioBackend::open([root](const std::string& name) { return root + name; });
    ASSERT_NE(backend, nullptr) << "SDL_AUDIODRIVER=dummy should always open";

    backend->preloadEffect("tone.wav");
    // Looped, so it is still sounding when the second effect starts and when the pause, resume and
    // stopEffect below reach it.
    const unsigned int plain = backend->playEffect("tone.wav", true, 1.f, 0.f, 1.f);
    const unsigned int pitched = backend->playEffect("tone.wav", false, 1.5f, -1.f, 0.5f);
    EXPECT_NE(plain, 0u);
    EXPECT_NE(pitched, 0u);
    EXPECT_NE(plain, pitched);
    backend->setEffectsVolume(0.3f);
    backend->pauseAllEffects();
    backend->resumeAllEffects();
    backend->stopEffect(plain);
    backend->stopAllEffects();
    backend->unloadEffect("tone.wav");

    backend->playBackgroundMusic("tone.wav", true);
    EXPECT_TRUE(backend->isBackgroundMusicPlaying());
    backend->pauseBackgroundMusic();
    EXPECT_FALSE(backend->isBackgroundMusicPlaying());
    backend->resumeBackgroundMusic();
    EXPECT_TRUE(backend->isBackgroundMusicPlaying());
    backend->stopBackgroundMusic(false);
    EXPECT_FALSE(backend->isBackgroundMusicPlaying());
    backend->playBackgroundMusic("tone.wav", false);  // kept data plays again
    EXPECT_TRUE(backend->isBackgroundMusicPlaying());
    backend->stopBackgroundMusic(true);
}

TEST(SdlMixerAudioBackendTest, AMissingFileLogsItsNameOnceAndPlaysNothing)
{
    // Declared before the backend and so destroyed after it, which keeps the capture in place for
    // the backend's whole life.
    prismo::test::LogCapture log;
    auto backend = engine::SdlMixerAudioBackend::open();
    ASSERT_NE(backend, nullptr);
    EXPECT_EQ(backend->playEffect("MP3/nowhere.mp3", false, 1.f, 0.f, 1.f), 0u);
    EXPECT_EQ(log.count("MP3/nowhere.mp3"), 1);
    backend->playBackgroundMusic("MP3/nothing.mp3", true);
    EXPECT_FALSE(backend->isBackgroundMusicPlaying());
    EXPECT_EQ(log.count("MP3/nothing.mp3"), 1);
}

}  // namespace
