/*
 * Runs the game's platform calls against a real Java VM and a Java host class that keeps a list of
 * the calls it receives. Calls go from PlatformManager or NativeHelper through the installed
 * JniHost into Java, and reports come back through native methods into the game's callbacks. The
 * tests read the list with takeCalls, which also empties it, so each check sees just the calls
 * made since the last one. The VM, the Java class and the host slot outlive a single test; SetUp
 * therefore empties the list and installs a fresh host. The tests also watch for pending Java
 * exceptions, arguments that do not fit, and threads left attached.
 */
#include "game/platform/jni_host.h"

#include <gtest/gtest.h>
#include <jni.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/jni_helper.h"
#include "game/platform/native_helper.h"
#include "game/platform/platform_manager.h"
#include "prismo_jni_config.h"
#include "tests/jni/test_vm.h"
#include "tests/support/log_capture.h"

using engine::JniHelper;

namespace {

// Holds the VM's environment for the test thread and the Java host class, with small calls that
// steer that class or read from it.
class JniHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        env = prismo::test::startTestVm();
        ASSERT_NE(env, nullptr) << "could not start the JVM";
        host = env->FindClass(PRISMO_JNI_HOST_CLASS);
        ASSERT_NE(host, nullptr) << "host class missing from " << PRISMO_JAVA_HOST_CLASSES;
        // The first static call runs the class's initialiser, which loads the
        // "prismo" library: the VM finds it linked into this program and calls
        // its load hook, which installs the JNI host.
        takeCalls();
        // The class's initialiser runs once in a VM, so the first test sees the host the load hook
        // installed. Later ones find the host left by the test before, which is a JniHost too.
        ASSERT_TRUE(std::dynamic_pointer_cast<JniHost>(NativeHelper::getHost()))
            << "loading the library did not install the JNI host";
        // Replaces whatever the last test left behind, such as a host that points at a class
        // without the methods.
        NativeHelper::setHost(std::make_shared<JniHost>());
    }
    void TearDown() override
    {
        // TearDown runs even when an ASSERT_ stopped SetUp, so env may still be null here.
        if (env) {
            EXPECT_FALSE(env->ExceptionCheck()) << "a Java exception escaped into native code";
            // A pending exception stays with the thread, and very few JNI functions may be called
            // while one is there. Clearing it keeps one failure from spoiling the tests that
            // follow.
            env->ExceptionClear();
            env->DeleteLocalRef(host);
        }
    }

    // Calls are joined by line breaks with none at the end, each written as its name and arguments
    // with bars between them. An empty string means that no call arrived.
    std::string takeCalls()
    {
        jmethodID method = env->GetStaticMethodID(host, "takeCalls", "()Ljava/lang/String;");
        auto text = static_cast<jstring>(env->CallStaticObjectMethod(host, method));
        std::string out = JniHelper::toString(env, text);
        // This thread does not return into Java, where the VM would drop local references by
        // itself, so they are released by hand.
        env->DeleteLocalRef(text);
        return out;
    }
    // name must be a static void method of the host class that takes one boolean, as the signature
    // (Z)V says.
    void control(const char* name, bool value)
    {
        jmethodID method = env->GetStaticMethodID(host, name, "(Z)V");
        env->CallStaticVoidMethod(host, method, value ? JNI_TRUE : JNI_FALSE);
    }
    // Returns the tag's length in UTF-16 units as Java counts it.
    int setNextVideoReport(const std::string& tag, int state)
    {
        // The signature takes a string and an int and returns an int, which is how the length
        // comes back.
        jmethodID method = env->GetStaticMethodID(host, "setNextVideoReport", "(Ljava/lang/String;I)I");
        jstring javaTag = JniHelper::newString(env, tag);
        const jint length = env->CallStaticIntMethod(host, method, javaTag, state);
        env->DeleteLocalRef(javaTag);
        return length;
    }

    // The threads the VM counts as its own, as seen from `on`.
    static int javaThreads(JNIEnv* on)
    {
        // A JNIEnv belongs to one thread, so each thread has to pass its own. activeCount covers
        // the calling thread's group and its subgroups; the tests therefore compare with an
        // earlier count instead of expecting a fixed number.
        jclass thread = on->FindClass("java/lang/Thread");
        jmethodID activeCount = on->GetStaticMethodID(thread, "activeCount", "()I");
        const jint count = on->CallStaticIntMethod(thread, activeCount);
        on->DeleteLocalRef(thread);
        return count;
    }

    JNIEnv* env = nullptr;
    jclass host = nullptr;
};

// The order is the Java method's, not the C++ call's: push_set(3, 9, "wake up") arrives as the
// text, then 9, then 3. Cancelling takes no argument in C++ but sends a 0.
TEST_F(JniHostTest, VoidCallsReachTheHostWithTheirArgumentsInOrder)
{
    PlatformManager::open_facebook();
    PlatformManager::open_instagram_brenik();
    PlatformManager::fetchVideoAds();
    PlatformManager::stopVideoAds();
    PlatformManager::push_set(3, 9, "wake up");
    PlatformManager::push_cancelAll();
    PlatformManager::show_message("not saved");
    EXPECT_EQ(takeCalls(),
              "open_facebook\nopen_instagram_brenik\nfetchHeyzapVideoAd\nstopHeyzapVideoAd\n"
              "showLocalNotification|wake up|9|3\ncancelLocalNotification|0\nshowToast|not saved");
}

// JNI's own string functions expect modified UTF-8, which writes a zero byte and characters beyond
// U+FFFF differently from ordinary UTF-8. These cases hold such characters as well as broken
// bytes.
TEST_F(JniHostTest, StringsReachJavaSafelyWhateverTheirBytes)
{
    struct Case {
        std::string text;
        std::string seen;
        int units;
    };
    // The last column counts UTF-16 units. "Best 12 " is 8, the tick and the space make 10, and
    // the last character needs a surrogate pair: 12. FF, C0 and AF are replaced one by one, so 4 +
    // 3 + 4 = 11, whereas the cut-off pair E2 9C becomes a single replacement: 4 + 1 = 5. The text
    // with a zero byte is built with its length, as the literal alone would end at "nul".
    const Case cases[] = {
        {"plain", "plain", 5},
        {"Best 12 \xE2\x9C\x93 \xF0\x9F\x8E\xB1", "Best 12 \xE2\x9C\x93 \xF0\x9F\x8E\xB1", 12},
        {"bad \xFF\xC0\xAF end", "bad \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD end", 11},
        {"cut \xE2\x9C", "cut \xEF\xBF\xBD", 5},
        {std::string("nul\0here", 8), std::string("nul\0here", 8), 8},
        {"", "", 0},
    };
    bool finished = false;
    NativeHelper::setShareCallback([&](bool value) { finished = value; });
    for (const auto& c : cases) {
        PlatformManager::share("/data/snapshot.png", c.text);
        EXPECT_EQ(takeCalls(),
                  "showShareImageWithText|" + c.seen + "|/data/snapshot.png|" + std::to_string(c.units))
            << c.text;
    }
    EXPECT_TRUE(finished);
}

// Both answers are tried for each query, so a constant result cannot pass. Four lines in the list
// show that the host is asked each time and no earlier answer is reused.
TEST_F(JniHostTest, BooleanQueriesGiveTheHostsAnswer)
{
    for (bool online : {true, false}) {
        control("setOnline", online);
        EXPECT_EQ(PlatformManager::isInternetConnection(), online);
    }
    for (bool ready : {false, true}) {
        control("setVideoReady", ready);
        EXPECT_EQ(PlatformManager::isHeyzapAvalaible(), ready);
    }
    EXPECT_EQ(takeCalls(),
              "checkForInternetConnection\ncheckForInternetConnection\nisHeyzapAvailable\nisHeyzapAvailable");
}

// At the host, an empty optional means that no answer was obtained, which differs from an answer
// of false. The game-side queries fold the two together and give false.
TEST_F(JniHostTest, MissingMethodsAndFailingHostsAnswerNotFound)
{
    auto jniHost = NativeHelper::getHost();
    EXPECT_FALSE(NativeHelper::getBoolFromFunc("noSuchQuery"));
    EXPECT_FALSE(
        jniHost->callStaticBoolean("isHeyzapAvailable", "(I)Z", {1}).has_value());  // other signature
    EXPECT_FALSE(jniHost->callStaticVoid("noSuchMethod", "()V", {}));
    EXPECT_FALSE(jniHost->callStaticBoolean("brokenQuery", "()Z", {}).has_value());
    // A failed method lookup in JNI raises a Java exception; none may stay pending after the call
    // has returned.
    EXPECT_FALSE(env->ExceptionCheck());

    // A host activity that lacks the methods altogether.
    NativeHelper::setHost(std::make_shared<JniHost>("java/lang/Object"));
    EXPECT_FALSE(PlatformManager::isHeyzapAvalaible());
    EXPECT_FALSE(PlatformManager::isInternetConnection());
    PlatformManager::open_facebook();
    // Here the class itself cannot be found, whereas java/lang/Object exists and merely lacks the
    // methods.
    NativeHelper::setHost(std::make_shared<JniHost>("org/prismo/NoSuchActivity"));
    EXPECT_FALSE(PlatformManager::isHeyzapAvalaible());
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_EQ(takeCalls(), "");
}

// The VM reads as many arguments, of the kinds, as the signature names: a call whose
// arguments do not fit it is never made.
TEST_F(JniHostTest, ArgumentsThatDoNotFitTheSignatureAnswerNotFound)
{
    // A signature lists parameter kinds in brackets and the return kind after them:
    // (Ljava/lang/String;II)V is a string and two ints, returning nothing. The first row supplies
    // a string and one int, two of the three.
    struct Case {
        const char* name;
        const char* method;
        const char* signature;
        std::vector<HostArgument> arguments;
    };
    const Case cases[] = {
        {"too few", "showLocalNotification", "(Ljava/lang/String;II)V", {std::string("text"), 1}},
        {"none at all", "showLocalNotification", "(Ljava/lang/String;II)V", {}},
        {"too many", "showLocalNotification", "(Ljava/lang/String;II)V", {std::string("text"), 1, 2, 3}},
        {"a number for the text", "showLocalNotification", "(Ljava/lang/String;II)V", {7, 1, 2}},
        {"a text for a number", "cancelLocalNotification", "(I)V", {std::string("7")}},
        {"arguments for a method that takes none", "open_facebook", "()V", {1}},
        {"an int array is no int", "cancelLocalNotification", "([I)V", {7}},
        {"a class name left open", "cancelLocalNotification", "(Ljava/lang/String)V", {std::string("7")}},
        {"no return type", "cancelLocalNotification", "(I)", {7}},
    };
    auto jniHost = NativeHelper::getHost();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each row, so the single line counted below belongs to this call alone.
        prismo::test::LogCapture log;
        EXPECT_FALSE(jniHost->callStaticVoid(c.method, c.signature, c.arguments));
        // One message that names the method: a refusal must be neither silent nor reported twice.
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.count(c.method), 1);
        EXPECT_FALSE(env->ExceptionCheck());
    }
    {
        SCOPED_TRACE("a boolean asked of a void method");
        prismo::test::LogCapture log;
        // The method exists and takes no arguments, so the return kind is the one thing wrong: V
        // where Z is needed.
        EXPECT_FALSE(jniHost->callStaticBoolean("open_facebook", "()V", {}).has_value());
        EXPECT_EQ(log.count("open_facebook"), 1);
    }
    // Refused calls must not have reached Java at all, not even those whose method name exists.
    EXPECT_EQ(takeCalls(), "");

    // The same methods with arguments that fit.
    EXPECT_TRUE(jniHost->callStaticVoid("showLocalNotification", "(Ljava/lang/String;II)V",
                                        {std::string("text"), 1, 2}));
    EXPECT_TRUE(jniHost->callStaticVoid("cancelLocalNotification", "(I)V", {7}));
    EXPECT_EQ(takeCalls(), "showLocalNotification|text|1|2\ncancelLocalNotification|7");
}

// A game callback that throws must not unwind through the VM's frames: the native
// method stops it, says so, and the host's call returns as usual.
TEST_F(JniHostTest, AnExceptionFromTheGameStopsAtTheNativeMethod)
{
    // native is the method the log line has to name, run sets up the throwing callback and
    // triggers it, and hostCall is what Java must have recorded before the callback ran.
    struct Case {
        const char* native;
        std::function<void()> run;
        const char* hostCall;
    };
    const Case cases[] = {
        {"onShareDidFinish",
         [] {
             PlatformManager::setShareDidFinishCallBack([](bool) { throw std::runtime_error("share"); });
             PlatformManager::share("/p.png", "t");
         },
         "showShareImageWithText|t|/p.png|1"},
        {"onGameDidClose",
         [] {
             // Throws an int, so a handler for std::exception alone would let it through.
             PlatformManager::setGameDidClose([] { throw 42; });
             PlatformManager::android_close_game();
         },
         "close_game"},
        {"heyzapVideoCompleted",
         [] { PlatformManager::showVideoAds([](const char*, int) { throw std::runtime_error("video"); }); },
         "showHeyzapVideoAdWithCallBack"},
        {"nativeReturnName",
         [] {
             NativeHelper::callFuncWithCallback("returnName",
                                                [](const char*) { throw std::runtime_error("name"); });
         },
         "returnName"},
        {"nativeReturnName2",
         [] {
             NativeHelper::callFuncStrWithCallback2("returnNames", "a", "b", [](const char*, const char*) {
                 throw std::runtime_error("names");
             });
         },
         "returnNames|a|b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.native);
        prismo::test::LogCapture log;
        // Returning from here is part of the test: an exception that got through would end it at
        // this point.
        c.run();
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.count(c.native), 1);
        EXPECT_FALSE(env->ExceptionCheck());
        // The call is still listed, so the throw did not undo or repeat what Java had recorded.
        // Taking the list in each round keeps the rows apart.
        EXPECT_EQ(takeCalls(), c.hostCall);
    }
}

// A thread of the game's own that reaches the host is attached to the VM on its first
// call and detached again when it ends; the thread that started the VM stays as it is.
TEST_F(JniHostTest, ThreadsTheHelperAttachedAreDetachedWhenTheyEnd)
{
    // The baseline is taken before a worker starts; the counts below are measured against it.
    const int before = javaThreads(env);
    // Several rounds, so a thread left attached in one would also show in the counts of the next.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        int during = 0;
        bool online = false;
        std::thread worker([&] {
            JNIEnv* own = JniHelper::getEnv();
            // Leaves online false, and the check after the join then reports the failed
            // attachment.
            if (!own) return;
            // A second request on the same thread gives the same environment instead of attaching
            // again.
            EXPECT_EQ(JniHelper::getEnv(), own);
            online = NativeHelper::getHost()
                         ->callStaticBoolean("checkForInternetConnection", "()Z", {})
                         .value_or(false);
            // Counted on the worker while it is attached, through its own environment; env belongs
            // to the test thread.
            during = javaThreads(own);
        });
        // join returns only after the thread has ended along with the destructors of its
        // thread-local objects, so the count that follows is taken after the detach.
        worker.join();
        EXPECT_TRUE(online);
        EXPECT_EQ(during, before + 1);
        EXPECT_EQ(javaThreads(env), before) << "the ended thread is still attached";
    }
    // The thread that started the VM must keep its environment while workers come and go.
    EXPECT_EQ(JniHelper::getEnv(), env);
    EXPECT_EQ(takeCalls(),
              "checkForInternetConnection\ncheckForInternetConnection\ncheckForInternetConnection");
}

// The callback is set once and has to serve all three shares. The mix of results shows that the
// host's value is passed on, not a fixed true.
TEST_F(JniHostTest, ShareEndReachesTheCallbackAsReported)
{
    std::vector<bool> reports;
    PlatformManager::setShareDidFinishCallBack([&](bool finished) { reports.push_back(finished); });
    for (bool completes : {true, false, true}) {
        control("setShareCompletes", completes);
        PlatformManager::share("/p.png", "t");
    }
    EXPECT_EQ(reports, (std::vector<bool>{true, false, true}));
}

TEST_F(JniHostTest, VideoReportsArriveWithTheirTagAndState)
{
    // javaUnits is the tag's length as Java sees it, which checks the way in; received is what the
    // callback gets, which checks the way back.
    struct Case {
        std::string tag;
        int state;
        int javaUnits;
        std::string received;
    };
    // In the third row six characters take one unit each and the last takes two, giving 8. The two
    // characters of the fourth row are one unit each, though three bytes long. The lone FF byte
    // becomes the replacement character on the way in and comes back as its three bytes.
    const Case cases[] = {
        {"", 0, 0, ""},
        {"rewarded", 1, 8, "rewarded"},
        {"vid\xC3\xA9o-\xF0\x9F\x8E\xAC", 5, 8, "vid\xC3\xA9o-\xF0\x9F\x8E\xAC"},
        {"\xE8\xA6\x96\xE9\xA0\xBB", 2, 2, "\xE8\xA6\x96\xE9\xA0\xBB"},
        {"\xFF", 0, 1, "\xEF\xBF\xBD"},
    };
    // Starting values that no row expects: the first row wants an empty tag and 0, which would
    // pass unnoticed if the callback never ran.
    std::string tag = "untouched";
    int state = -1;
    for (const auto& c : cases) {
        // The report is set before the video is asked for, because the host delivers it during
        // showVideoAds; tag and state are checked right after that call.
        EXPECT_EQ(setNextVideoReport(c.tag, c.state), c.javaUnits) << c.received;
        PlatformManager::showVideoAds([&](const char* t, int s) {
            tag = t;
            state = s;
        });
        EXPECT_EQ(tag, c.received);
        EXPECT_EQ(state, c.state);
    }
}

TEST_F(JniHostTest, CloseNoticeAndNameReportsReachTheirSlots)
{
    int closes = 0;
    PlatformManager::setGameDidClose([&] { ++closes; });
    PlatformManager::android_close_game();
    EXPECT_EQ(closes, 1);

    std::string name;
    NativeHelper::callFuncWithCallback("returnName", [&](const char* n) { name = n; });
    // The name holds two-byte letters and a character beyond U+FFFF, so the way from Java to C++
    // is tested with more than plain ASCII.
    EXPECT_EQ(name, "\xC3\x86r\xC3\xB8 \xF0\x9F\x8E\xB1");

    std::string a, b;
    NativeHelper::callFuncStrWithCallback2("returnNames", "first", "second",
                                           [&](const char* x, const char* y) {
                                               a = x;
                                               b = y;
                                           });
    // The host gives the two names back in swapped order. An echo of the arguments, or two slots
    // mixed up on the way, would therefore fail.
    EXPECT_EQ(a, "second");
    EXPECT_EQ(b, "first");
    EXPECT_EQ(takeCalls(), "close_game\nreturnName\nreturnNames|first|second");
}

}  // namespace
