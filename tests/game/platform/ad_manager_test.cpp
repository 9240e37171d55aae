/*
 * Follows a video ad from request to report and compares what the host, the delegate, analytics
 * and the audio engine each saw. A request goes through the manager to the recording host; the
 * test then plays the host's part by calling NativeHelper::heyzapVideoCompleted, and the report
 * comes back through the manager. Manager, helper, logger and audio engine are shared across
 * tests, so the fixture installs new recorders before a test and detaches them afterwards. The
 * manager also remembers the type of an earlier request, which is why a test makes its own request
 * before it looks at a report.
 */
#include "game/platform/ad_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/audio_engine.h"
#include "engine/audio/null_audio_backend.h"
#include "game/platform/native_helper.h"
#include "tests/game/platform/recording_analytics.h"
#include "tests/game/platform/recording_host.h"

using engine::AudioCall;

namespace {

// Stores a report as plain ints, so an expectation can be written as {3, 0}. The hook runs after
// the pair is stored and still inside the manager's notification, which lets a test call back into
// the manager in the middle of a report.
struct RecordingDelegate : AdManagerDelegate {
    std::vector<std::pair<int, int>> told;
    std::function<void()> whenTold;
    void ad_video_didchange_state(WATCH_VIDEO_TYPE type, WATCH_VIDEO_STATE state) override
    {
        told.emplace_back(type, state);
        if (whenTold) whenTold();
    }
};

class AdManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host = std::make_shared<prismo::test::RecordingHost>();
        NativeHelper::setHost(host);
        analytics = std::make_shared<prismo::test::RecordingAnalytics>();
        AnalyticsLogger::setInstance(analytics);
        auto backend = std::make_unique<engine::NullAudioBackend>();
        // The raw pointer has to be taken before the move, which leaves `backend` null. It stays
        // usable until TearDown replaces the backend.
        audio = backend.get();
        engine::AudioEngine::getInstance()->setBackend(std::move(backend));
        manager = AdManager::getInstance();
        manager->setDelegate(&delegate);
    }
    void TearDown() override
    {
        // The delegate is a member of the fixture while the manager is shared, so the pointer is
        // withdrawn before the fixture is destroyed. Otherwise a later report could reach a dead
        // object.
        manager->setDelegate(nullptr);
        NativeHelper::setHost(nullptr);
        AnalyticsLogger::setInstance(nullptr);
        engine::AudioEngine::getInstance()->setBackend(nullptr);
    }

    // The host looks answers up by method name and says false for a name without an entry, so a
    // test that never calls this runs with no video ready.
    void setVideoReady(bool ready) { host->answers["isHeyzapAvailable"] = ready; }

    // The pauses and resumes that reached the audio engine, in order.
    std::vector<std::string> audioSteps() const
    {
        std::vector<std::string> steps;
        for (const auto& call : audio->calls()) {
            switch (call.kind) {
                case AudioCall::Kind::PauseMusic:
                    steps.push_back("pause music");
                    break;
                case AudioCall::Kind::PauseAllEffects:
                    steps.push_back("pause effects");
                    break;
                case AudioCall::Kind::ResumeMusic:
                    steps.push_back("resume music");
                    break;
                case AudioCall::Kind::ResumeAllEffects:
                    steps.push_back("resume effects");
                    break;
                // Other calls, such as starting a track, are dropped, so the expected lists hold
                // pauses and resumes only.
                default:
                    break;
            }
        }
        return steps;
    }

    std::vector<std::string> hostMethods() const
    {
        std::vector<std::string> names;
        for (const auto& call : host->calls) names.push_back(call.name);
        return names;
    }

    // Empties the four logs but keeps the host's answers, the delegate and the manager's current
    // type. A test can therefore build up a state first and record only what follows.
    void clearRecords()
    {
        host->calls.clear();
        analytics->events.clear();
        audio->clearCalls();
        delegate.told.clear();
    }

    std::shared_ptr<prismo::test::RecordingHost> host;
    std::shared_ptr<prismo::test::RecordingAnalytics> analytics;
    engine::NullAudioBackend* audio = nullptr;
    std::shared_ptr<AdManager> manager;
    RecordingDelegate delegate;
};

// Vectors compare in order, so these lists also require music to come before effects, both when
// pausing and when resuming.
const std::vector<std::string> kPaused = {"pause music", "pause effects"};
const std::vector<std::string> kResumed = {"resume music", "resume effects"};
const std::vector<std::string> kPausedAndResumed = {"pause music", "pause effects", "resume music",
                                                    "resume effects"};
// A show asks whether a video is ready and then requests it whatever the answer. The answer
// decides only whether the audio is paused.
const std::vector<std::string> kShowCalls = {"isHeyzapAvailable", "showHeyzapVideoAdWithCallBack"};

TEST_F(AdManagerTest, ReportsAfterARequestReachTheDelegateAudioAndAnalyticsByTypeAndState)
{
    // In the rows below, reports 0, 1, 2 and 5 reach the delegate, but 5 does not resume the
    // audio; 3 and 4 have no effect. An event is logged only for report 0 with type 2 or 3. For
    // example, a show of type 3 answered by 0 tells {3, 0}, logs the continue event, and pauses
    // then resumes.
    struct Case {
        const char* name;
        bool ready;
        std::function<void(AdManager&)> request;
        int report;  // -1: the host does not report
        bool withDelegate;
        std::vector<std::pair<int, int>> told;
        std::vector<std::string> events;
        std::vector<std::string> audio;
        std::vector<std::string> hostCalls;
    };
    // The type is captured by value because the returned lambda outlives the call that made it.
    const auto show = [](WATCH_VIDEO_TYPE type) { return [type](AdManager& m) { m.show_VideoAd(type); }; };
    const auto fetch = [](WATCH_VIDEO_TYPE type) { return [type](AdManager& m) { m.fetch_VideoAd(type); }; };
    // clang-format off
    const Case cases[] = {
        {"continue watched", true, show(VIDEO_TYPE_CONTINUE), 0, true, {{3, 0}},
         {"AD_STATS/VIDEO_AD_CONTINUE/Watched/0"}, kPausedAndResumed, kShowCalls},
        {"extra balls watched", true, show(VIDEO_TYPE_ADDITIONAL_BALLS), 0, true, {{2, 0}},
         {"AD_STATS/VIDEO_AD_BALL/Watched/0"}, kPausedAndResumed, kShowCalls},
        {"shop video watched logs nothing", true, show(VIDEO_TYPE_SHOP), 0, true, {{4, 0}}, {},
         kPausedAndResumed, kShowCalls},
        {"incomplete", true, show(VIDEO_TYPE_CONTINUE), 1, true, {{3, 1}}, {}, kPausedAndResumed, kShowCalls},
        {"ended", true, show(VIDEO_TYPE_ADDITIONAL_BALLS), 2, true, {{2, 2}}, {}, kPausedAndResumed,
         kShowCalls},
        {"available", true, show(VIDEO_TYPE_SHOP), 5, true, {{4, 5}}, {}, kPaused, kShowCalls},
        {"report 3 does nothing", true, show(VIDEO_TYPE_CONTINUE), 3, true, {}, {}, kPaused, kShowCalls},
        {"report 4 does nothing", true, show(VIDEO_TYPE_CONTINUE), 4, true, {}, {}, kPaused, kShowCalls},
        {"no video ready: asked anyway, audio left playing", false, show(VIDEO_TYPE_CONTINUE), 1, true,
         {{3, 1}}, {}, kResumed, kShowCalls},
        {"no delegate: audio and analytics only", true, show(VIDEO_TYPE_CONTINUE), 0, false, {},
         {"AD_STATS/VIDEO_AD_CONTINUE/Watched/0"}, kPausedAndResumed, kShowCalls},
        {"fetch with nothing ready asks the host to load", false, fetch(VIDEO_TYPE_NONE), -1, true, {}, {}, {},
         {"isHeyzapAvailable", "fetchHeyzapVideoAd"}},
        {"a load finished later reports with the fetch's type", false, fetch(VIDEO_TYPE_NONE), 5, true,
         {{1, 5}}, {}, {}, {"isHeyzapAvailable", "fetchHeyzapVideoAd"}},
        {"watched after a fetch logs nothing", false, fetch(VIDEO_TYPE_NONE), 0, true, {{1, 0}}, {}, kResumed,
         {"isHeyzapAvailable", "fetchHeyzapVideoAd"}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setVideoReady(c.ready);
        // Set again for each row, since the row without a delegate would otherwise leave the
        // manager without one for the rows after it.
        manager->setDelegate(c.withDelegate ? &delegate : nullptr);
        clearRecords();
        c.request(*manager);
        // With -1 nothing is reported, so that row shows the effects of the request alone.
        if (c.report >= 0) NativeHelper::heyzapVideoCompleted("", c.report);
        EXPECT_EQ(delegate.told, c.told);
        EXPECT_EQ(analytics->events, c.events);
        EXPECT_EQ(audioSteps(), c.audio);
        EXPECT_EQ(hostMethods(), c.hostCalls);
    }
}

// When a video is ready, a fetch tells the delegate at once and never asks the host to load. The
// type stays that of the last show, 4 here, and the NONE passed in is not taken over.
TEST_F(AdManagerTest, FetchWhileAVideoIsReadyReportsItAvailableWithThePreviousType)
{
    setVideoReady(true);
    manager->show_VideoAd(VIDEO_TYPE_SHOP);
    clearRecords();

    manager->fetch_VideoAd(VIDEO_TYPE_NONE);

    EXPECT_EQ(delegate.told, (std::vector<std::pair<int, int>>{{VIDEO_TYPE_SHOP, VIDEO_STATE_AVAILABLE}}));
    EXPECT_EQ(manager->getCurrentType(), VIDEO_TYPE_SHOP);
    EXPECT_EQ(hostMethods(), std::vector<std::string>{"isHeyzapAvailable"});
}

// The nested fetch changes the current type from 2 to 1 before the delegate call returns. The
// event must therefore come from the type held before the delegate was told: read afterwards, it
// would be 1, which logs nothing.
TEST_F(AdManagerTest, AWatchedVideoIsCountedEvenWhenTheDelegateFetchesTheNextOneAtOnce)
{
    // The main scene asks for the next video from inside its reward handler.
    setVideoReady(true);
    manager->show_VideoAd(VIDEO_TYPE_ADDITIONAL_BALLS);
    // Must be false before the hook is set. With a video ready, the nested fetch would notify the
    // delegate again, which would fetch again, without end.
    setVideoReady(false);
    delegate.whenTold = [this] { manager->fetch_VideoAd(VIDEO_TYPE_NONE); };
    clearRecords();

    NativeHelper::heyzapVideoCompleted("", VIDEO_STATE_COMPLETED);

    delegate.whenTold = nullptr;
    EXPECT_EQ(delegate.told, (std::vector<std::pair<int, int>>{{VIDEO_TYPE_ADDITIONAL_BALLS, 0}}));
    EXPECT_EQ(analytics->events, std::vector<std::string>{"AD_STATS/VIDEO_AD_BALL/Watched/0"});
    EXPECT_EQ(manager->getCurrentType(), VIDEO_TYPE_NONE);
}

// Looks at the resulting state instead of the calls: the engine answers for the music and the
// backend for the effects, and a finished video has to restore both.
TEST_F(AdManagerTest, MusicThatWasPlayingPlaysAgainAfterTheVideo)
{
    auto* engineAudio = engine::AudioEngine::getInstance();
    engineAudio->playBackgroundMusic("MP3/tune.mp3", true);
    setVideoReady(true);

    manager->show_VideoAd(VIDEO_TYPE_CONTINUE);
    EXPECT_FALSE(engineAudio->isBackgroundMusicPlaying());
    EXPECT_TRUE(audio->effectsPaused());

    NativeHelper::heyzapVideoCompleted("", VIDEO_STATE_COMPLETED);
    EXPECT_TRUE(engineAudio->isBackgroundMusicPlaying());
    EXPECT_FALSE(audio->effectsPaused());
}

// The manager sends its resume after a watched video even when no music was playing, so a resume
// must not restart a track that has been stopped.
TEST_F(AdManagerTest, StoppedMusicStaysSilentAfterTheVideo)
{
    auto* engineAudio = engine::AudioEngine::getInstance();
    engineAudio->playBackgroundMusic("MP3/tune.mp3", true);
    engineAudio->stopBackgroundMusic();
    setVideoReady(true);

    manager->show_VideoAd(VIDEO_TYPE_SHOP);
    NativeHelper::heyzapVideoCompleted("", VIDEO_STATE_COMPLETED);
    EXPECT_FALSE(engineAudio->isBackgroundMusicPlaying());
}

// The new host has no answers, so the fetch finds nothing ready and sets the type to NONE. The
// expected pair then does not depend on a type left by another test. The tag is not part of what
// the delegate receives.
TEST_F(AdManagerTest, ReportsReachTheManagerWithoutAShowRequest)
{
    // The slot the manager registered at creation; no show replaced it here.
    manager->fetch_VideoAd(VIDEO_TYPE_NONE);
    clearRecords();
    NativeHelper::heyzapVideoCompleted("ignored tag", VIDEO_STATE_AVAILABLE);
    EXPECT_EQ(delegate.told, (std::vector<std::pair<int, int>>{{VIDEO_TYPE_NONE, VIDEO_STATE_AVAILABLE}}));
}

}  // namespace
