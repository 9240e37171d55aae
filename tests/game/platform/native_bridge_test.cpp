/*
 * Drives the platform operations against a RecordingHost and checks the exact method, signature
 * and arguments that reach it, then sends reports the other way and checks which stored callback
 * they run. Outward calls are read back as text through describe(); inward reports are simulated
 * by calling the NativeHelper entry points directly. The host and the callback slots are static
 * state that outlives a test, so the fixture sets them up afresh each time. Store links go through
 * a substitute URL opener instead of the host.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/open_url.h"
#include "game/platform/native_helper.h"
#include "game/platform/platform_manager.h"
#include "tests/game/platform/recording_host.h"

using prismo::test::RecordingHost;
using Call = RecordingHost::Call;

namespace {

// Strings are quoted and integers are not, so a text argument "5" cannot pass for the number 5.
// For example, show("t", 1, 2) gives showLocalNotification (Ljava/lang/String;II)V "t" 1 2.
std::string describe(const Call& call)
{
    std::string out = call.name + " " + call.signature;
    for (const auto& argument : call.arguments) {
        if (const auto* text = std::get_if<std::string>(&argument))
            out += " \"" + *text + "\"";
        else
            out += " " + std::to_string(std::get<int>(argument));
    }
    return out;
}

class NativeBridgeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A new host has an empty `offered`, so it knows every method, and empty `answers`, so its
        // boolean methods answer false until a test says otherwise.
        host = std::make_shared<RecordingHost>();
        NativeHelper::setHost(host);
        // Callbacks stored by an earlier test may hold references to its locals, which are gone by
        // now; emptying these slots keeps a report from running them.
        NativeHelper::setShareCallback({});
        NativeHelper::setHeyzapCallback({});
        NativeHelper::setGameDidClose({});
    }
    void TearDown() override { NativeHelper::setHost(nullptr); }

    std::vector<std::string> described() const
    {
        std::vector<std::string> out;
        for (const auto& call : host->calls) out.push_back(describe(call));
        return out;
    }

    std::shared_ptr<RecordingHost> host;
};

TEST_F(NativeBridgeTest, EachOperationCallsItsHostMethodWithItsSignatureAndArguments)
{
    const std::string S = "Ljava/lang/String;";
    struct Case {
        std::function<void()> operation;
        std::string expected;
    };
    // Argument order can change on the way: share takes the path first but the host gets the text
    // first, and push_set(3, 9, ...) arrives as text, 9, 3. Callbacks and share_gif's list of
    // frames are not part of the host call, so they do not appear in the expected text.
    const Case cases[] = {
        {[] { PlatformManager::share("/data/snapshot.png", "I've just scored 7"); },
         "showShareImageWithText (" + S + S + ")V \"I've just scored 7\" \"/data/snapshot.png\""},
        {[] {
             PlatformManager::share_gif("/data/s.png", "gif text", {"f1.png", "f2.png"});
         },
         "showShareImageWithText (" + S + S + ")V \"gif text\" \"/data/s.png\""},
        {[] { PlatformManager::isInternetConnection(); }, "checkForInternetConnection ()Z"},
        {[] { PlatformManager::fetchVideoAds(); }, "fetchHeyzapVideoAd ()V"},
        {[] { PlatformManager::isHeyzapAvalaible(); }, "isHeyzapAvailable ()Z"},
        {[] { PlatformManager::showVideoAds([](const char*, int) {}); }, "showHeyzapVideoAdWithCallBack ()V"},
        {[] { PlatformManager::stopVideoAds(); }, "stopHeyzapVideoAd ()V"},
        {[] { PlatformManager::open_facebook(); }, "open_facebook ()V"},
        {[] { PlatformManager::open_instagram(); }, "open_instagram ()V"},
        {[] { PlatformManager::open_twitter(); }, "open_twitter ()V"},
        {[] { PlatformManager::open_facebook_brenik(); }, "open_facebook_brenik ()V"},
        {[] { PlatformManager::open_instagram_brenik(); }, "open_instagram_brenik ()V"},
        {[] { PlatformManager::open_twitter_brenik(); }, "open_twitter_brenik ()V"},
        {[] { PlatformManager::android_close_game(); }, "close_game ()V"},
        {[] { PlatformManager::show_message("not saved"); }, "showToast (" + S + ")V \"not saved\""},
        {[] { PlatformManager::push_set(3, 9, "come back"); },
         "showLocalNotification (" + S + "II)V \"come back\" 9 3"},
        {[] { PlatformManager::push_cancelAll(); }, "cancelLocalNotification (I)V 0"},
        {[] { NativeHelper::callFunc("any"); }, "any ()V"},
        {[] { NativeHelper::callFuncStr("one", "a"); }, "one (" + S + ")V \"a\""},
        {[] { NativeHelper::callFuncStr("two", "a", "b"); }, "two (" + S + S + ")V \"a\" \"b\""},
        {[] { NativeHelper::callFuncStr("three", "a", "b", "c"); },
         "three (" + S + S + S + ")V \"a\" \"b\" \"c\""},
        {[] { NativeHelper::getBoolFromFunc("query"); }, "query ()Z"},
        {[] { NativeHelper::show("t", 1, 2); }, "showLocalNotification (" + S + "II)V \"t\" 1 2"},
        {[] { NativeHelper::cancel(5); }, "cancelLocalNotification (I)V 5"},
        {[] { NativeHelper::callFuncWithCallback("named", [](const char*) {}); }, "named ()V"},
        {[] { NativeHelper::callFuncStrWithCallback2("keyed", "k", "v", [](const char*, const char*) {}); },
         "keyed (" + S + S + ")V \"k\" \"v\""},
        {[] { NativeHelper::callFuncForHeyzapWithCallback("video", [](const char*, int) {}); }, "video ()V"},
        {[] { NativeHelper::callFuncShareCallback("shareNow", [](bool) {}); }, "shareNow ()V"},
    };
    for (const auto& c : cases) {
        // Cleared so the comparison sees one case's calls alone; comparing the whole list also
        // catches an operation that calls the host twice.
        host->calls.clear();
        c.operation();
        EXPECT_EQ(described(), std::vector<std::string>{c.expected});
    }
}

TEST_F(NativeBridgeTest, StoringCallbacksAloneCallsNoHostMethod)
{
    PlatformManager::setShareDidFinishCallBack([](bool) {});
    PlatformManager::setGameDidClose([] {});
    PlatformManager::setCallBack([](const char*, int) {});
    NativeHelper::setGameDidClose([] {});
    NativeHelper::setHeyzapCallback([](const char*, int) {});
    NativeHelper::setShareCallback([](bool) {});
    EXPECT_TRUE(host->calls.empty());
}

TEST_F(NativeBridgeTest, BooleanQueriesAnswerTheHostOrFalseWhenTheMethodIsMissing)
{
    host->answers = {{"checkForInternetConnection", true}, {"isHeyzapAvailable", true}};
    EXPECT_TRUE(PlatformManager::isInternetConnection());
    EXPECT_TRUE(PlatformManager::isHeyzapAvalaible());

    // Entries join name and signature without a space. The host is asked for isHeyzapAvailable()Z,
    // finds only the V form and returns nullopt, which must come out as false although `answers`
    // still says true.
    host->offered = {"checkForInternetConnection()Z",
                     "isHeyzapAvailable()V"};  // the second has another signature
    EXPECT_TRUE(PlatformManager::isInternetConnection());
    EXPECT_FALSE(PlatformManager::isHeyzapAvalaible());

    NativeHelper::setHost(nullptr);
    EXPECT_FALSE(PlatformManager::isInternetConnection());
    PlatformManager::open_facebook();  // no host: nothing at all happens
}

TEST_F(NativeBridgeTest, AReportFiresOnlyTheLatestCallbackOfItsSlotAndKeepsIt)
{
    host->offered = {"none"};  // the host lacks every method: the slots are replaced all the same
    std::vector<std::string> fired;
    // This fills the share slot even though the host call fails, so the next statement has a
    // callback to replace; if it survived, `fired` would contain entries starting with "first".
    NativeHelper::callFuncShareCallback(
        "missing", [&](bool v) { fired.push_back(std::string("first ") + (v ? "1" : "0")); });
    PlatformManager::setShareDidFinishCallBack(
        [&](bool v) { fired.push_back(std::string("second ") + (v ? "1" : "0")); });
    // Two reports in a row show that a callback stays in its slot after firing, and the differing
    // values show that each report passes its own.
    NativeHelper::onShareDidFinish(false);
    NativeHelper::onShareDidFinish(true);
    EXPECT_EQ(fired, (std::vector<std::string>{"second 0", "second 1"}));

    std::string tag = "untouched";
    int state = -1;
    NativeHelper::setHeyzapCallback([&](const char*, int) { FAIL() << "replaced callback fired"; });
    PlatformManager::showVideoAds([&](const char* t, int s) {
        tag = t;
        state = s;
    });
    NativeHelper::heyzapVideoCompleted("", 5);
    EXPECT_EQ(tag, "");
    EXPECT_EQ(state, 5);
    NativeHelper::heyzapVideoCompleted("rewarded", 0);
    EXPECT_EQ(tag, "rewarded");
    EXPECT_EQ(state, 0);

    int closes = 0;
    PlatformManager::setGameDidClose([&] { ++closes; });
    NativeHelper::onGameDidClose();
    NativeHelper::onGameDidClose();
    EXPECT_EQ(closes, 2);

    std::string name, a, b;
    NativeHelper::callFuncWithCallback("missing", [&](const char* n) { name = n; });
    NativeHelper::callFuncStrWithCallback2("missing", "x", "y", [&](const char* x, const char* y) {
        a = x;
        b = y;
    });
    NativeHelper::nativeReturnName("player");
    NativeHelper::nativeReturnName2("key", "value");
    EXPECT_EQ(name, "player");
    EXPECT_EQ(a, "key");
    EXPECT_EQ(b, "value");
}

// Relies on SetUp having emptied these slots; reaching the end without a crash or exception is the
// whole check.
TEST_F(NativeBridgeTest, ReportsWithEmptySlotsAreIgnored)
{
    NativeHelper::onShareDidFinish(true);
    NativeHelper::onGameDidClose();
    NativeHelper::heyzapVideoCompleted("tag", 0);
    SUCCEED();
}

TEST_F(NativeBridgeTest, ACallbackMayReplaceItsOwnSlotWhileItRuns)
{
    int firstRuns = 0, secondRuns = 0;
    std::string kept = "captured by the first callback";
    // `kept` is captured by value and lives inside the callback object. Replacing the slot drops
    // the stored copy, so the running callback has to be held elsewhere until it returns, or the
    // later read of `kept` would touch freed memory.
    PlatformManager::setShareDidFinishCallBack([&, kept](bool) {
        PlatformManager::setShareDidFinishCallBack([&](bool) { ++secondRuns; });
        ++firstRuns;
        EXPECT_EQ(kept, "captured by the first callback");  // still alive after its slot was replaced
    });
    NativeHelper::onShareDidFinish(true);
    // The first report runs only the callback that was stored when it arrived; the replacement
    // waits for the second report, hence one run each.
    NativeHelper::onShareDidFinish(true);
    EXPECT_EQ(firstRuns, 1);
    EXPECT_EQ(secondRuns, 1);
}

TEST_F(NativeBridgeTest, OpenGameOpensTheTitlesStoreLinkThroughTheEngine)
{
    std::vector<std::string> opened;
    auto previous = engine::setURLOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    PlatformManager::open_game(PROMO_ZEMBLA);
    PlatformManager::open_game(PROMO_KESTREL);
    PlatformManager::open_game(PROMO_TITLE_3);  // no store link: nothing opens
    // The substitute refers to the local `opened`, so it must not outlive this test. It is taken
    // out ahead of the assertions because a failing ASSERT_EQ returns at once.
    engine::setURLOpener(previous);

    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], PlatformManager::promoTitle(PROMO_ZEMBLA).storeLink);
    EXPECT_EQ(opened[1], PlatformManager::promoTitle(PROMO_KESTREL).storeLink);
    // Were the two links equal, the checks above would pass even if open_game ignored its
    // argument.
    EXPECT_NE(opened[0], opened[1]);
    EXPECT_TRUE(host->calls.empty());
}

}  // namespace
