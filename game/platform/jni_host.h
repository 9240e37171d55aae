#pragma once

#if PRISMO_HAVE_JNI

#include <jni.h>

#include <string>

#include "game/platform/host_bridge.h"

// The Android host activity reached through JNI: each call looks the static
// method up on the host class, converts the arguments, calls it and releases
// the local references. A missing method, or an exception the host throws,
// is cleared and answers "not found"; nothing escapes into the game.
class JniHost : public HostBridge {
public:
    // `classPath` in JNI form ("org/prismo/app/PrismoActivity"); the build's
    // host class when empty.
    explicit JniHost(std::string classPath = {});

    // Called when the VM loads the game's library: keeps the VM and the host
    // class's loader, and makes a JniHost the native bridge's host.
    static void onLoad(JavaVM* vm);

    const std::string& classPath() const { return classPath_; }

    bool callStaticVoid(const std::string& name, const std::string& signature,
                        const std::vector<HostArgument>& arguments) override;
    std::optional<bool> callStaticBoolean(const std::string& name, const std::string& signature,
                                          const std::vector<HostArgument>& arguments) override;

private:
    // `returns` is the return type the call reads: 'V' or 'Z'. Arguments that do not
    // fit the signature are "not found", and the method is never called.
    template <typename Call>
    bool call(const std::string& name, const std::string& signature, char returns,
              const std::vector<HostArgument>& arguments, Call&& invoke);

    std::string classPath_;
};

#endif  // PRISMO_HAVE_JNI
