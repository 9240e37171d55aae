#pragma once

#include <functional>
#include <memory>
#include <string>

#include "game/platform/host_bridge.h"

// The generic half of the bridge to the host activity: calls its static
// methods by name and signature, and keeps the five callback slots that the
// host's reports fire. Each slot holds at most one callback; storing one
// replaces the last, and firing never empties the slot.
class NativeHelper {
public:
    using ShareCallback = std::function<void(bool)>;
    using GameCloseCallback = std::function<void()>;
    using HeyzapCallback = std::function<void(const char* tag, int state)>;
    using NameCallback = std::function<void(const char*)>;
    using NameKeyCallback = std::function<void(const char*, const char*)>;

    // The host that answers the calls; without one every call finds nothing.
    static void setHost(std::shared_ptr<HostBridge> host);
    static std::shared_ptr<HostBridge> getHost();

    static void callFunc(const std::string& name);
    static void callFuncStr(const std::string& name, const std::string& s1);
    static void callFuncStr(const std::string& name, const std::string& s1, const std::string& s2);
    static void callFuncStr(const std::string& name, const std::string& s1, const std::string& s2,
                            const std::string& s3);
    // The host's answer; false when the method is not found.
    static bool getBoolFromFunc(const std::string& name);
    static void show(const std::string& text, int a, int b);
    static void cancel(int id);

    // Each stores its callback before the look-up, so the slot is replaced
    // even when the host lacks the method.
    static void callFuncWithCallback(const std::string& name, NameCallback callback);
    static void callFuncStrWithCallback2(const std::string& name, const std::string& s1,
                                         const std::string& s2, NameKeyCallback callback);
    static void callFuncForHeyzapWithCallback(const std::string& name, HeyzapCallback callback);
    static void callFuncShareCallback(const std::string& name, ShareCallback callback);

    static void setGameDidClose(GameCloseCallback callback);
    static void setHeyzapCallback(HeyzapCallback callback);
    static void setShareCallback(ShareCallback callback);

    // The host's five reports. The JNI host's exported native methods land
    // here, and so does the desktop host; an empty slot ignores its report.
    static void onShareDidFinish(bool finished);
    static void onGameDidClose();
    static void heyzapVideoCompleted(const std::string& tag, int state);
    static void nativeReturnName(const std::string& name);
    static void nativeReturnName2(const std::string& a, const std::string& b);
};
