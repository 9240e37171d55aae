// The rewarded video from the game's side through the desktop host: the
// manager, the bridge and the simulated ad network together.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "engine/audio/audio_engine.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/input/event_dispatcher.h"
#include "game/platform/ad_manager.h"
#include "game/platform/native_helper.h"
#include "host/desktop_host.h"
#include "tests/support/director_fixture.h"

namespace {

struct Delegate : AdManagerDelegate {
    // Type and state of each call in the order told, kept as plain ints so that whole lists can be
    // compared.
    std::vector<std::pair<int, int>> told;
    void ad_video_didchange_state(WATCH_VIDEO_TYPE type, WATCH_VIDEO_STATE state) override
    {
        told.emplace_back(type, state);
    }
};

class DesktopRewardedVideoTest : public prismo::test::DirectorFixture {
protected:
    void SetUp() override
    {
        DirectorFixture::SetUp();
        auto backend = std::make_unique<engine::NullAudioBackend>();
        // The engine takes ownership in the next statement, so this raw pointer is kept for asking
        // about paused effects. It is valid until TearDown sets another backend.
        audio = backend.get();
        engine::AudioEngine::getInstance()->setBackend(std::move(backend));
        host = std::make_shared<DesktopHost>(DesktopHostSettings{});
        DesktopHost::install(host);
        AdManager::getInstance()->setDelegate(&delegate);
    }
    void TearDown() override
    {
        // The manager and NativeHelper outlive the test, so both are made to let go of the
        // fixture's delegate and host before those are destroyed. The base fixture is torn down
        // last, mirroring SetUp.
        AdManager::getInstance()->setDelegate(nullptr);
        NativeHelper::setHost(nullptr);
        host.reset();
        engine::AudioEngine::getInstance()->setBackend(nullptr);
        DirectorFixture::TearDown();
    }

    engine::NullAudioBackend* audio = nullptr;
    std::shared_ptr<DesktopHost> host;
    Delegate delegate;
};

TEST_F(DesktopRewardedVideoTest, AWatchedContinueVideoSilencesTheGameUntilItEnds)
{
    auto manager = AdManager::getInstance();
    engine::AudioEngine::getInstance()->playBackgroundMusic("MP3/tune.mp3", true);
    manager->fetch_VideoAd(VIDEO_TYPE_NONE);
    // The simulated network needs time to load a video; 60 frames are enough for it to be
    // announced as available, once.
    step(60);
    EXPECT_TRUE(manager->is_available_VideoAd());
    EXPECT_EQ(delegate.told, (std::vector<std::pair<int, int>>{{VIDEO_TYPE_NONE, VIDEO_STATE_AVAILABLE}}));

    manager->show_VideoAd(VIDEO_TYPE_CONTINUE);
    // The video lasts 180 frames. After 179 the game must still be silent, and the single step
    // below has to bring music and effects back and report completion.
    step(179);
    EXPECT_FALSE(engine::AudioEngine::getInstance()->isBackgroundMusicPlaying());
    EXPECT_TRUE(audio->effectsPaused());
    step(1);
    EXPECT_TRUE(engine::AudioEngine::getInstance()->isBackgroundMusicPlaying());
    EXPECT_FALSE(audio->effectsPaused());
    EXPECT_EQ(delegate.told.back(), (std::pair<int, int>{VIDEO_TYPE_CONTINUE, VIDEO_STATE_COMPLETED}));
}

TEST_F(DesktopRewardedVideoTest, ASkippedVideoIsReportedIncompleteForItsType)
{
    auto manager = AdManager::getInstance();
    manager->fetch_VideoAd(VIDEO_TYPE_NONE);
    step(60);
    manager->show_VideoAd(VIDEO_TYPE_SHOP);
    // Half of the 180 frames, so the back key lands while the video is still running.
    step(90);
    // Queued keys are handled when the next frame is stepped, so the outcome is checked only after
    // step(1).
    director()->getEventDispatcher()->queueKey(engine::KeyCode::KEY_BACK, true);
    director()->getEventDispatcher()->queueKey(engine::KeyCode::KEY_BACK, false);
    step(1);
    EXPECT_EQ(delegate.told.back(), (std::pair<int, int>{VIDEO_TYPE_SHOP, VIDEO_STATE_INCOMPLETE}));
    EXPECT_FALSE(audio->effectsPaused());
}

}  // namespace
