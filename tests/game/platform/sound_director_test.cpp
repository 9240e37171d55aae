/*
 * Checks what the sound director sends to the audio backend and what it keeps in the user store.
 * The on and off switches persist in UserDefault, while playback and volumes go through
 * AudioEngine, whose null backend logs the calls. Each test has its own temporary directory and so
 * begins as a first launch; those that depend on the default switches call preload_sounds first.
 * Results are read from the backend's log, the engine's volumes or the store.
 */
#include "game/platform/sound_director.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio_engine.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/io/file_utils.h"
#include "engine/io/user_default.h"
#include "tests/support/temp_dir.h"

using engine::AudioCall;
using engine::UserDefault;

namespace {

class SoundDirectorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Instances left by an earlier test would still hold its values and path. Both go before
        // the new path is set, so that the store is next created from this test's directory.
        UserDefault::destroyInstance();
        engine::FileUtils::destroyInstance();
        engine::FileUtils::getInstance().setWritablePath(dir.str());
        auto backend = std::make_unique<engine::NullAudioBackend>();
        audio = backend.get();
        engine::AudioEngine::getInstance()->setBackend(std::move(backend));
    }
    void TearDown() override
    {
        // TearDown runs before the fixture's members are destroyed, so the store is gone before
        // its directory is.
        UserDefault::destroyInstance();
        engine::AudioEngine::getInstance()->setBackend(nullptr);
    }

    // A new process on the same device: the store is read again from its file.
    void relaunch()
    {
        // The flush has to come first, because the next instance sees only what reached the file.
        // The director and the engine's volumes are not reset here and carry over.
        UserDefault::getInstance().flush();
        UserDefault::destroyInstance();
        audio->clearCalls();
    }

    std::vector<std::string> played() const
    {
        std::vector<std::string> paths;
        for (const auto& call : audio->callsOf(AudioCall::Kind::PlayEffect)) paths.push_back(call.path);
        return paths;
    }

    prismo::test::TempDir dir;
    engine::NullAudioBackend* audio = nullptr;
    // Initialized when the fixture is constructed, which is before SetUp runs.
    std::shared_ptr<SoundDirector> sound = SoundDirector::getInstance();
};

TEST_F(SoundDirectorTest, FirstLaunchSwitchesBothOnAndALaterLaunchKeepsThePlayersChoice)
{
    // This reference is valid only until relaunch destroys the instance, so the loop below asks
    // for the instance again.
    auto& store = UserDefault::getInstance();
    EXPECT_FALSE(store.hasKey(SoundDirector::kFirstLaunchKey));

    SoundDirector::preload_sounds();
    // The literal keys pin the names used in the store. Under a renamed key a saved choice would
    // no longer be found.
    EXPECT_TRUE(store.getBoolForKey("gamemusic"));
    EXPECT_TRUE(store.getBoolForKey("gamesoundEffects"));
    EXPECT_TRUE(store.getBoolForKey("sound_first_launch"));
    EXPECT_FLOAT_EQ(engine::AudioEngine::getInstance()->getEffectsVolume(), 1.f);
    EXPECT_FLOAT_EQ(engine::AudioEngine::getInstance()->getBackgroundMusicVolume(), 0.5f);

    // The player turns sound off; the next launches must not turn it back on.
    sound->setSound(false);
    for (int launch = 0; launch < 2; ++launch) {
        relaunch();
        SoundDirector::preload_sounds();
        // A later launch must only read: if preloading wrote the defaults again, the store would
        // be dirty here and the player's choice lost.
        EXPECT_FALSE(UserDefault::getInstance().isDirty());
        EXPECT_FALSE(sound->is_music_enabled());
        EXPECT_FALSE(sound->is_sound_effects_enabled());
        EXPECT_FLOAT_EQ(engine::AudioEngine::getInstance()->getEffectsVolume(), 0.f);
        EXPECT_FLOAT_EQ(engine::AudioEngine::getInstance()->getBackgroundMusicVolume(), 0.f);
    }
}

TEST_F(SoundDirectorTest, PreloadAsksForExactlyTheTwentyFourEffectFiles)
{
    // Switched on beforehand so that the false found after preloading shows that preload_sounds
    // clears the mute.
    sound->setCollideSoundMute(true);
    SoundDirector::preload_sounds();

    std::vector<std::string> preloaded;
    for (const auto& call : audio->callsOf(AudioCall::Kind::PreloadEffect)) preloaded.push_back(call.path);
    const std::vector<std::string> expected = {
        "MP3/button_click.mp3",
        "MP3/android/ball_collision.mp3",
        "MP3/android/ball_dispense.mp3",
        "MP3/booster_appear.mp3",
        "MP3/android/booster_lvl_up.mp3",
        "MP3/booster_scale_up.mp3",
        "MP3/game_over.mp3",
        "MP3/score_up.mp3",
        "MP3/suck_in.mp3",
        "MP3/suck_out.mp3",
        "MP3/android/ball_collision_wall.mp3",
        "MP3/booster_multiply.mp3",
        "MP3/extra_ball.mp3",
        "MP3/ball_expl.mp3",
        "MP3/share_shutter.mp3",
        "MP3/continue/arrow_fly.mp3",
        "MP3/continue/arrow_hit_ball.mp3",
        "MP3/continue/chance_balls_expl.mp3",
        "MP3/continue/chance_ball_fly.mp3",
        "MP3/android/coin_collect_2.mp3",
        "MP3/shop_negative.mp3",
        "MP3/shop_positive.mp3",
        "MP3/video_ad_complete.mp3",
        "MP3/unlock_ball.mp3",
    };
    // The comparison covers order and duplicates as well as the names.
    EXPECT_EQ(preloaded, expected);
    EXPECT_FALSE(sound->getCollideSoundMute());
    EXPECT_TRUE(audio->callsOf(AudioCall::Kind::PreloadMusic).empty());
}

TEST_F(SoundDirectorTest, PlaySoundFollowsTheEffectsSwitch)
{
    SoundDirector::preload_sounds();
    struct Case {
        const char* name;
        bool effectsOn;
        // An int, so that a row can pass 24, a value with no file in the table. Such a value has
        // to be ignored, as SOUND_NONE is.
        int sound;
        bool loop;
        std::vector<std::string> played;
    };
    const Case cases[] = {
        {"effects on", true, SOUND_ARROW_FLY, false, {"MP3/continue/arrow_fly.mp3"}},
        {"effects off", false, SOUND_BUTTON_CLICK, false, {}},
        {"none with effects on", true, SOUND_NONE, false, {}},
        {"outside the table", true, 24, false, {}},
        {"looped", true, SOUND_UNLOCK_BALL, true, {"MP3/unlock_ball.mp3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sound->setSoundEffectsOn(c.effectsOn);
        audio->clearCalls();
        SoundDirector::playSound(static_cast<gSound>(c.sound), c.loop);
        EXPECT_EQ(played(), c.played);
        // Silent rows have no calls and skip this loop. For the others the flag carries the loop
        // setting, and pitch, pan and gain must be neutral.
        for (const auto& call : audio->callsOf(AudioCall::Kind::PlayEffect)) {
            EXPECT_EQ(call.flag, c.loop);
            EXPECT_FLOAT_EQ(call.pitch, 1.f);
            EXPECT_FLOAT_EQ(call.pan, 0.f);
            EXPECT_FLOAT_EQ(call.gain, 1.f);
        }
    }
}

// Each switch drives its own volume: music is 0.5 when on, effects 1, and both are 0 when off.
// Starting from both off, turning on music alone leaves effects at 0 and sound as a whole still
// counts as off; only the second switch makes it on.
TEST_F(SoundDirectorTest, SwitchesSetTheirVolumesAndSoundIsOnOnlyWithBoth)
{
    auto* engineAudio = engine::AudioEngine::getInstance();
    SoundDirector::preload_sounds();

    sound->setSound(false);
    EXPECT_FLOAT_EQ(engineAudio->getBackgroundMusicVolume(), 0.f);
    EXPECT_FLOAT_EQ(engineAudio->getEffectsVolume(), 0.f);
    EXPECT_FALSE(sound->is_sound_enabled());

    sound->setBackgroundMusicOn(true);
    EXPECT_FLOAT_EQ(engineAudio->getBackgroundMusicVolume(), 0.5f);
    EXPECT_FLOAT_EQ(engineAudio->getEffectsVolume(), 0.f);
    EXPECT_FALSE(sound->is_sound_enabled());

    sound->setSoundEffectsOn(true);
    EXPECT_FLOAT_EQ(engineAudio->getEffectsVolume(), 1.f);
    EXPECT_TRUE(sound->is_sound_enabled());
}

// Music takes its file from the same sound values as the effects. stopSounds adds only a stop for
// effects, so the whole sequence logs three calls.
TEST_F(SoundDirectorTest, BackgroundMusicPlaysTheSoundsFileAndStopsKeepingItsData)
{
    audio->clearCalls();
    SoundDirector::playBgMusic(SOUND_SUCK_IN, true);
    EXPECT_TRUE(sound->is_music_playing());
    SoundDirector::stopBgMusic();
    EXPECT_FALSE(sound->is_music_playing());
    SoundDirector::stopSounds();

    const auto& calls = audio->calls();
    // Asserted, because the indexed reads below need all three entries.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].kind, AudioCall::Kind::PlayMusic);
    EXPECT_EQ(calls[0].path, "MP3/suck_in.mp3");
    EXPECT_TRUE(calls[0].flag);
    EXPECT_EQ(calls[1].kind, AudioCall::Kind::StopMusic);
    // On a stop the flag tells whether the music's data is released, so false means it is kept.
    EXPECT_FALSE(calls[1].flag);
    EXPECT_EQ(calls[2].kind, AudioCall::Kind::StopAllEffects);
}

}  // namespace
