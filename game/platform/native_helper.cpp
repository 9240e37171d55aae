/*
 * Carries calls from the game to the host and reports from the host back to the game. Both
 * directions share one process-wide set of slots: setHost fills the host that the outgoing calls
 * use, and the setters and the calls that take a callback fill the slots that the report methods
 * fire. Only the slot links a request to its report, so a later request that stores into the same
 * slot also takes over reports still due to the earlier one.
 */
#include "game/platform/native_helper.h"

#include <utility>

namespace {

struct Slots {
    std::shared_ptr<HostBridge> host;
    NativeHelper::ShareCallback shareCallback;
    NativeHelper::GameCloseCallback gameclosecallback;
    NativeHelper::HeyzapCallback callBackForHeyzap;
    NativeHelper::NameCallback lastcallBack;
    NativeHelper::NameKeyCallback lastcallBackKey;
};

Slots& slots()
{
    // Built on first use, so the slots exist for whichever caller comes first.
    static Slots instance;
    return instance;
}

// In a JNI signature the argument types stand in the brackets and the return type follows, V for
// void. Each constant has to match the number and type of the arguments sent with it, because
// JniHost treats a mismatch as a method not found.
const std::string kVoid = "()V";
const std::string kOneString = "(Ljava/lang/String;)V";
const std::string kTwoStrings = "(Ljava/lang/String;Ljava/lang/String;)V";
const std::string kThreeStrings = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";

// Drops the host's answer: with no host, or no such method, the call simply does nothing and the
// caller is not told.
void callVoid(const std::string& name, const std::string& signature, std::vector<HostArgument> arguments = {})
{
    // The host may replace itself from inside a call; this copy keeps it alive.
    if (auto host = slots().host) host->callStaticVoid(name, signature, arguments);
}

// A callback may store a new one in its own slot while it runs; it runs from
// a copy, so replacing the slot never destroys the running callback.
template <typename Callback, typename... Args>
void fire(const Callback& slot, Args&&... args)
{
    // Calling an empty std::function throws std::bad_function_call, so a report without a callback
    // stops here.
    if (!slot) return;
    Callback running = slot;
    running(std::forward<Args>(args)...);
}

}  // namespace

void NativeHelper::setHost(std::shared_ptr<HostBridge> host)
{
    // A null pointer detaches the host: later void calls do nothing and getBoolFromFunc answers
    // false.
    slots().host = std::move(host);
}

std::shared_ptr<HostBridge> NativeHelper::getHost()
{
    return slots().host;
}

void NativeHelper::callFunc(const std::string& name)
{
    callVoid(name, kVoid);
}

void NativeHelper::callFuncStr(const std::string& name, const std::string& s1)
{
    callVoid(name, kOneString, {s1});
}

void NativeHelper::callFuncStr(const std::string& name, const std::string& s1, const std::string& s2)
{
    callVoid(name, kTwoStrings, {s1, s2});
}

void NativeHelper::callFuncStr(const std::string& name, const std::string& s1, const std::string& s2,
                               const std::string& s3)
{
    callVoid(name, kThreeStrings, {s1, s2, s3});
}

bool NativeHelper::getBoolFromFunc(const std::string& name)
{
    // A copy, as in callVoid, so the host outlives its own replacement during the call.
    auto host = slots().host;
    if (!host) return false;
    // Three cases end in false: no host, no such method, and a host that really answers false.
    return host->callStaticBoolean(name, "()Z", {}).value_or(false);
}

void NativeHelper::show(const std::string& text, int a, int b)
{
    callVoid("showLocalNotification", "(Ljava/lang/String;II)V", {text, a, b});
}

void NativeHelper::cancel(int id)
{
    callVoid("cancelLocalNotification", "(I)V", {id});
}

void NativeHelper::callFuncWithCallback(const std::string& name, NameCallback callback)
{
    // Stored before the call, since a host may report from inside it and nativeReturnName must
    // then find the new callback.
    slots().lastcallBack = std::move(callback);
    callVoid(name, kVoid);
}

void NativeHelper::callFuncStrWithCallback2(const std::string& name, const std::string& s1,
                                            const std::string& s2, NameKeyCallback callback)
{
    slots().lastcallBackKey = std::move(callback);
    callVoid(name, kTwoStrings, {s1, s2});
}

void NativeHelper::callFuncForHeyzapWithCallback(const std::string& name, HeyzapCallback callback)
{
    // The same slot as setHeyzapCallback writes, so whichever ran last receives the reports.
    slots().callBackForHeyzap = std::move(callback);
    callVoid(name, kVoid);
}

void NativeHelper::callFuncShareCallback(const std::string& name, ShareCallback callback)
{
    slots().shareCallback = std::move(callback);
    callVoid(name, kVoid);
}

void NativeHelper::setGameDidClose(GameCloseCallback callback)
{
    slots().gameclosecallback = std::move(callback);
}

void NativeHelper::setHeyzapCallback(HeyzapCallback callback)
{
    slots().callBackForHeyzap = std::move(callback);
}

void NativeHelper::setShareCallback(ShareCallback callback)
{
    slots().shareCallback = std::move(callback);
}

void NativeHelper::onShareDidFinish(bool finished)
{
    fire(slots().shareCallback, finished);
}

void NativeHelper::onGameDidClose()
{
    fire(slots().gameclosecallback);
}

void NativeHelper::heyzapVideoCompleted(const std::string& tag, int state)
{
    // The pointer is good only while `tag` lives, so a callback that needs the text later must
    // copy it.
    fire(slots().callBackForHeyzap, tag.c_str(), state);
}

void NativeHelper::nativeReturnName(const std::string& name)
{
    fire(slots().lastcallBack, name.c_str());
}

void NativeHelper::nativeReturnName2(const std::string& a, const std::string& b)
{
    fire(slots().lastcallBackKey, a.c_str(), b.c_str());
}
