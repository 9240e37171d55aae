/*
 * Drives the desktop host through the game's own platform calls and checks what comes back:
 * callback reports, nodes put into the running scene, links and log lines. The fixture collects
 * video and share reports in vectors and close notices in a counter, so tests can check order and
 * number as well as value. Time is counted in frames, sixty to the second: a test calls start() to
 * install a host, makes a PlatformManager call, then lets step() pass frames before it looks
 * again. The callbacks, the installed host and the URL opener are global to the process, so
 * teardown unsets them before the next test.
 */
#include "host/desktop_host.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener_keyboard.h"
#include "engine/input/event_listener_touch.h"
#include "engine/io/file_utils.h"
#include "engine/platform/open_url.h"
#include "engine/scene/label.h"
#include "engine/scene/scene.h"
#include "game/platform/ad_manager_delegate.h"
#include "game/platform/native_helper.h"
#include "game/platform/platform_manager.h"
#include "host/desktop_toast.h"
#include "host/desktop_video_panel.h"
#include "tests/support/director_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using Ads = DesktopHostSettings::Ads;

namespace {

// A file that cannot be opened reads as an empty string, so a caller that needs to know whether it
// exists has to check that separately. Binary mode keeps the bytes unchanged for exact comparison.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every text shown under `node`, in drawing order of arrival.
std::vector<std::string> textsUnder(const engine::Node* node)
{
    std::vector<std::string> texts;
    for (const auto* child : node->getChildren()) {
        // A label's own text is added before the texts of its children, and nodes that are not
        // labels are still searched below.
        if (const auto* label = dynamic_cast<const engine::Label*>(child))
            texts.push_back(label->getString());
        for (auto& text : textsUnder(child)) texts.push_back(std::move(text));
    }
    return texts;
}

// Matches part of a text, so looking for "3" would also succeed on "13". The node's own text is
// not looked at, only that of its descendants.
bool shows(const engine::Node* node, const std::string& text)
{
    for (const auto& shown : textsUnder(node))
        if (shown.find(text) != std::string::npos) return true;
    return false;
}

// Holds the host and the reports it sends. Callbacks passed to showVideoAds push into the same
// vector as the one set in SetUp, so a result delivered twice would show as two entries and fail
// the exact comparisons.
class DesktopHostTest : public prismo::test::DirectorFixture {
protected:
    void SetUp() override
    {
        DirectorFixture::SetUp();
        // Dropping the old instance first gives the test a fresh one, and the temporary directory
        // must be set on that new one, not on the one about to go.
        engine::FileUtils::destroyInstance();
        engine::FileUtils::getInstance().setWritablePath(data.str());
        NativeHelper::setHeyzapCallback([this](const char* tag, int state) {
            EXPECT_STREQ(tag, "");
            videoReports.push_back(state);
        });
        NativeHelper::setShareCallback([this](bool finished) { shareReports.push_back(finished); });
        NativeHelper::setGameDidClose([this] { ++closeNotices; });
    }
    void TearDown() override
    {
        // The host goes while the director still stands, because a departing host takes its panel
        // out of the scene. The callbacks capture this fixture, so they must be cleared before it
        // is destroyed.
        host.reset();
        NativeHelper::setHost(nullptr);
        NativeHelper::setHeyzapCallback({});
        NativeHelper::setShareCallback({});
        NativeHelper::setGameDidClose({});
        engine::setURLOpener({});
        DirectorFixture::TearDown();
    }

    // Tests fill the settings by position: ads mode, online, headless, opener program. A second
    // call replaces the host held by the fixture.
    void start(DesktopHostSettings settings = {})
    {
        host = std::make_shared<DesktopHost>(std::move(settings));
        DesktopHost::install(host);
    }
    // Leaves a loaded video and an empty report list, so the caller sees only what showing it
    // reports. ASSERT_TRUE returns from this helper alone, which is why the helper returns void.
    void startReadyVideo()
    {
        start();
        PlatformManager::fetchVideoAds();
        step(60);
        ASSERT_TRUE(PlatformManager::isHeyzapAvalaible());
        videoReports.clear();
    }
    engine::Node* panelInScene() const { return scene()->getChildByName(DesktopVideoPanel::kName); }

    prismo::test::TempDir data;
    std::shared_ptr<DesktopHost> host;
    std::vector<int> videoReports;
    std::vector<bool> shareReports;
    int closeNotices = 0;
};

TEST_F(DesktopHostTest, AVideoIsReadyOneSecondAfterAFetchAndPlaysForThreeSeconds)
{
    start();
    PlatformManager::fetchVideoAds();
    // 59 frames and then one more pin the boundary: not ready at frame 59, ready at frame 60.
    step(59);
    EXPECT_FALSE(PlatformManager::isHeyzapAvalaible());
    EXPECT_TRUE(videoReports.empty());
    step(1);
    EXPECT_TRUE(PlatformManager::isHeyzapAvalaible());
    EXPECT_EQ(videoReports, std::vector<int>{VIDEO_STATE_AVAILABLE});
    videoReports.clear();

    PlatformManager::showVideoAds([this](const char*, int state) { videoReports.push_back(state); });
    auto* panel = dynamic_cast<DesktopVideoPanel*>(panelInScene());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getLocalZOrder(), DesktopVideoPanel::kZOrder);
    EXPECT_EQ(panel->getContentSize().width, kViewSize.width);
    EXPECT_EQ(panel->getContentSize().height, kViewSize.height);
    // The video counts as taken from the moment it is shown, not from when it ends.
    EXPECT_FALSE(PlatformManager::isHeyzapAvalaible());

    std::vector<int> countdown{panel->getShownSeconds()};
    EXPECT_TRUE(shows(panel, "3"));
    // The panel shows 3 at frame 0, 2 after 60 frames and 1 after 120. The 59 frames further down
    // reach 179 with no report, and frame 180 completes the three seconds.
    for (int second = 0; second < 2; ++second) {
        step(60);
        countdown.push_back(panel->getShownSeconds());
        EXPECT_TRUE(shows(panel, std::to_string(panel->getShownSeconds())));
    }
    EXPECT_EQ(countdown, (std::vector<int>{3, 2, 1}));
    EXPECT_TRUE(shows(panel, "Rewarded video"));
    step(59);
    EXPECT_TRUE(videoReports.empty());
    step(1);
    EXPECT_EQ(videoReports, std::vector<int>{VIDEO_STATE_COMPLETED});
    EXPECT_EQ(panelInScene(), nullptr);
    EXPECT_FALSE(host->isShowingVideo());
    // A watched video is used up: the next needs its own fetch.
    EXPECT_FALSE(PlatformManager::isHeyzapAvalaible());
    // Two more seconds would bring out a late second report.
    step(120);
    EXPECT_EQ(videoReports.size(), 1u);
}

TEST_F(DesktopHostTest, TheBackKeyDuringTheVideoSkipsItAndTheGameNeverSeesTheKey)
{
    startReadyVideo();
    int gameKeys = 0, gameTouches = 0;
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyPressed = [&](engine::KeyCode, engine::Event*) { ++gameKeys; };
    keys->onKeyReleased = [&](engine::KeyCode, engine::Event*) { ++gameKeys; };
    auto* touches = engine::EventListenerTouchOneByOne::create();
    // Counts the touch and, since the count is then above zero, also returns true to claim it.
    touches->onTouchBegan = [&](engine::Touch*, engine::Event*) { return ++gameTouches > 0; };
    auto* dispatcher = director()->getEventDispatcher();
    // Both listeners are tied to the scene node, so they compete with the panel by place in the
    // scene graph and not by a fixed priority.
    dispatcher->addEventListenerWithSceneGraphPriority(keys, scene());
    dispatcher->addEventListenerWithSceneGraphPriority(touches, scene());

    PlatformManager::showVideoAds([this](const char*, int state) { videoReports.push_back(state); });
    step(30);
    dispatcher->dispatchTouch(engine::EventDispatcher::TouchPhase::BEGAN, 1, {270.f, 480.f});
    dispatcher->dispatchTouch(engine::EventDispatcher::TouchPhase::ENDED, 1, {270.f, 480.f});
    EXPECT_EQ(gameTouches, 0);

    // The skip happens on the release. If the press already closed the panel, the release that
    // follows would reach the game's listener.
    dispatcher->dispatchKey(engine::KeyCode::KEY_BACK, true);
    EXPECT_TRUE(videoReports.empty());
    dispatcher->dispatchKey(engine::KeyCode::KEY_BACK, false);
    EXPECT_EQ(videoReports, std::vector<int>{VIDEO_STATE_INCOMPLETE});
    EXPECT_EQ(gameKeys, 0);
    EXPECT_EQ(panelInScene(), nullptr);

    // With the 30 frames already played this goes well past the video's 180, so a completion still
    // pending after the skip would show up here.
    step(240);
    EXPECT_EQ(videoReports.size(), 1u);
    // With the panel gone the game has its keys back.
    dispatcher->dispatchKey(engine::KeyCode::KEY_BACK, false);
    EXPECT_EQ(gameKeys, 1);
}

TEST_F(DesktopHostTest, AdsModesDecideWhatAFetchAndAShowReport)
{
    struct Case {
        const char* name;
        Ads ads;
        bool readyAfterASecond;
        std::vector<int> reportsAfterShow;  // on the next frame
    };
    // The ready case expects no report because one frame after the show its video still has almost
    // three seconds to run. The other two put up no panel but still report, so the game is not
    // left waiting.
    const Case cases[] = {
        {"ready", Ads::Ready, true, {}},
        {"none: nothing loads, a show ends at once", Ads::None, false, {VIDEO_STATE_ENDED}},
        {"fail: loads, never plays to the end", Ads::Fail, true, {VIDEO_STATE_INCOMPLETE}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start({c.ads});
        videoReports.clear();
        PlatformManager::fetchVideoAds();
        step(60);
        EXPECT_EQ(PlatformManager::isHeyzapAvalaible(), c.readyAfterASecond);
        videoReports.clear();
        PlatformManager::showVideoAds([this](const char*, int state) { videoReports.push_back(state); });
        // Even a show that cannot play reports nothing from inside the call; the result comes with
        // the next frame.
        EXPECT_TRUE(videoReports.empty());
        step(1);
        EXPECT_EQ(videoReports, c.reportsAfterShow);
        EXPECT_EQ(panelInScene() != nullptr, c.ads == Ads::Ready);
        // A host that goes takes its panel with it.
        NativeHelper::setHost(nullptr);
        // In the ready case the panel is still up at this point. Were it left behind, the next
        // case would find it in the shared scene and fail its check for no panel.
        host.reset();
        EXPECT_EQ(panelInScene(), nullptr);
    }
}

TEST_F(DesktopHostTest, StoppingAVideoEndsItWithoutReward)
{
    startReadyVideo();
    PlatformManager::showVideoAds([this](const char*, int state) { videoReports.push_back(state); });
    step(10);
    PlatformManager::stopVideoAds();
    // No frame passes between the stop and this check: stopping reports at once, unlike a show
    // that cannot play.
    EXPECT_EQ(videoReports, std::vector<int>{VIDEO_STATE_ENDED});
    EXPECT_EQ(panelInScene(), nullptr);
}

TEST_F(DesktopHostTest, AVideoWhoseSceneIsReplacedEndsWithoutReward)
{
    startReadyVideo();
    PlatformManager::showVideoAds([this](const char*, int state) { videoReports.push_back(state); });
    step(10);
    director()->replaceScene(engine::Scene::create());
    // Leaves frames for the new scene to take over and for the host to notice that its panel went
    // with the old one.
    step(2);
    EXPECT_EQ(videoReports, std::vector<int>{VIDEO_STATE_ENDED});
    EXPECT_FALSE(host->isShowingVideo());
}

TEST_F(DesktopHostTest, SharingSavesACopyUnderSharesShowsAToastAndReportsOnTheNextFrame)
{
    start();
    const fs::path snapshot = data.path() / "snapshot.png";
    std::ofstream(snapshot, std::ios::binary) << "\x89PNG picture bytes";

    PlatformManager::share(snapshot.string(), "I've scored 42");
    const fs::path first = host->getLastSharedPath();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.parent_path(), data.path() / "shares");
    // Eight digits, six digits, and an optional number that keeps names apart when two shares fall
    // in the same second.
    EXPECT_TRUE(std::regex_match(first.filename().string(), std::regex(R"(prismo-\d{8}-\d{6}(-\d+)?\.png)")))
        << first;
    EXPECT_EQ(readFile(first), readFile(snapshot));
    auto* toast = dynamic_cast<DesktopToast*>(scene()->getChildByName(DesktopToast::kName));
    ASSERT_NE(toast, nullptr);
    EXPECT_NE(toast->getMessage().find(first.string()), std::string::npos);
    EXPECT_TRUE(shows(toast, first.string()));
    // The copy and the toast are there as soon as share() returns; only the callback waits for a
    // frame.
    EXPECT_TRUE(shareReports.empty());
    step(1);
    EXPECT_EQ(shareReports, std::vector<bool>{true});

    // A second share in the same second keeps the first picture.
    PlatformManager::share(snapshot.string(), "again");
    EXPECT_NE(fs::path(host->getLastSharedPath()), first);
    EXPECT_TRUE(fs::exists(first));
    step(1);
    EXPECT_EQ(shareReports, (std::vector<bool>{true, true}));

    // The cast drops any part of a frame, and the two extra frames cover that and the removal
    // itself.
    step(static_cast<int>(DesktopToast::kSeconds * 60) + 2);
    EXPECT_EQ(scene()->getChildByName(DesktopToast::kName), nullptr);
}

TEST_F(DesktopHostTest, APictureThatCannotBeSavedReportsAFailedShare)
{
    start();
    prismo::test::LogCapture log;
    PlatformManager::share((data.path() / "missing.png").string(), "text");
    // A failed save leaves no path behind, and its report waits for the next frame just as a
    // successful one does.
    EXPECT_TRUE(host->getLastSharedPath().empty());
    EXPECT_EQ(log.count("could not save the picture"), 1);
    step(1);
    EXPECT_EQ(shareReports, std::vector<bool>{false});
}

TEST_F(DesktopHostTest, TheNetworkCheckAnswersTheSetting)
{
    // Each pass installs a new host over the last one, so the answer must come from the current
    // host's settings.
    for (bool online : {true, false}) {
        start({Ads::Ready, online});
        EXPECT_EQ(PlatformManager::isInternetConnection(), online);
    }
}

TEST_F(DesktopHostTest, HeadlessRunsOnlyLogTheLinks)
{
    start({Ads::Ready, true, true});
    prismo::test::LogCapture log;
    PlatformManager::open_facebook();
    PlatformManager::open_instagram_brenik();
    PlatformManager::open_game(PROMO_ZEMBLA);
    // Links are recorded in the order of the calls. The promo's link comes from its title entry,
    // the other two from the host's table by method name.
    const std::vector<std::string> expected = {DesktopHost::linkFor("open_facebook"),
                                               DesktopHost::linkFor("open_instagram_brenik"),
                                               PlatformManager::promoTitle(PROMO_ZEMBLA).storeLink};
    EXPECT_EQ(host->getOpenedLinks(), expected);
    EXPECT_EQ(log.count("headless run: not opened"), 3);
    for (const char* method : {"open_facebook", "open_instagram", "open_twitter", "open_facebook_brenik",
                               "open_instagram_brenik", "open_twitter_brenik"}) {
        // Searching backwards from position 0 can only match at the very start, which makes this a
        // "starts with" test.
        SCOPED_TRACE(method);
        EXPECT_EQ(DesktopHost::linkFor(method).rfind("https://", 0), 0u);
    }
}

TEST_F(DesktopHostTest, TheOpenerGetsTheLinkAsItsOneArgumentAndNoShellReadsIt)
{
    // A stand-in opener that writes down the arguments it was given.
    const fs::path opener = data.path() / "opener";
    const fs::path seen = data.path() / "seen";
    // The script writes the argument count and then each argument on its own line. It writes to a
    // temporary name and renames it, so the wait below cannot read a half-written file.
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" << seen.string()
                          << ".tmp\" && mv \"" << seen.string() << ".tmp\" \"" << seen.string() << "\"\n";
    fs::permissions(opener, fs::perms::owner_all);
    start({Ads::Ready, true, false, opener.string()});

    const fs::path pwned = data.path() / "pwned";
    // The space, semicolon, ampersand and $( ) all mean something to a shell. Had one read the
    // link, it would have split it or created the pwned file.
    const std::string link =
        "https://example.org/a b;touch " + pwned.string() + "&$(touch " + pwned.string() + ")";
    EXPECT_TRUE(engine::openURL(link));
    // The opener is a process of its own, so its file may come late. This waits up to 500 times 10
    // ms, five seconds, and stops as soon as the file exists.
    for (int wait = 0; wait < 500 && !fs::exists(seen); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(readFile(seen), "1\n" + link + "\n");
    EXPECT_FALSE(fs::exists(pwned));
}

TEST_F(DesktopHostTest, OnlyWebLinksReachTheOpener)
{
    // An opener that does not exist makes each attempt to run it leave a log line. The single line
    // counted at the end therefore shows that the four refused links never got that far.
    start({Ads::Ready, true, false, (data.path() / "no-such-opener").string()});
    prismo::test::LogCapture log;
    for (const char* link : {"", "file:///etc/passwd", "--help", "javascript:alert(1)"}) {
        SCOPED_TRACE(link);
        EXPECT_FALSE(host->openLink(link));
    }
    EXPECT_TRUE(host->getOpenedLinks().empty());
    // A web link goes to the opener; this one cannot be run, and says so.
    EXPECT_FALSE(host->openLink("https://example.org/"));
    EXPECT_EQ(log.count("could not run"), 1);
}

TEST_F(DesktopHostTest, ClosingTheWindowOrTheGameSendsTheCloseNoticeOnce)
{
    start();
    host->windowWillClose();
    EXPECT_EQ(closeNotices, 1);
    // Closing the window gives the notice but does not ask the director to end; the game's own
    // close call does, even when the notice has already gone out.
    EXPECT_FALSE(director()->isEndRequested());
    // The game closes once, however many ways it is told.
    host->windowWillClose();
    PlatformManager::android_close_game();
    EXPECT_EQ(closeNotices, 1);
    EXPECT_TRUE(director()->isEndRequested());
}

TEST_F(DesktopHostTest, MethodsAreKnownOnlyUnderTheirOwnSignature)
{
    start();
    const std::vector<HostArgument> none;
    // The signatures are in JNI form: ()V takes nothing and returns nothing, ()Z returns a
    // boolean. A void call returns whether the method was known; a boolean call returns an
    // optional that is empty when it was not, so has_value() says nothing about the answer itself.
    EXPECT_FALSE(host->callStaticVoid("open_facebook", "(Ljava/lang/String;)V", {std::string("x")}));
    EXPECT_FALSE(host->callStaticVoid("no_such_method", "()V", none));
    EXPECT_FALSE(host->callStaticBoolean("checkForInternetConnection", "()V", none).has_value());
    EXPECT_FALSE(host->callStaticVoid("checkForInternetConnection", "()Z", none));
    EXPECT_FALSE(host->callStaticBoolean("fetchHeyzapVideoAd", "()Z", none).has_value());
    EXPECT_TRUE(host->callStaticBoolean("isHeyzapAvailable", "()Z", none).has_value());

    prismo::test::LogCapture log;
    PlatformManager::push_set(1, 2, "come back");
    PlatformManager::push_cancelAll();
    EXPECT_EQ(log.count("local notification \"come back\""), 1);
    EXPECT_EQ(log.count("local notifications cancelled"), 1);
}

}  // namespace
