#include "game/platform/jni_host.h"

#if PRISMO_HAVE_JNI

#include <exception>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/log.h"
#include "engine/platform/jni_helper.h"
#include "game/platform/native_helper.h"
#include "prismo_jni_config.h"

using engine::JniHelper;
using engine::JniMethodInfo;

namespace {

// What an argument may be handed to: an int, a string, or anything else the
// signature names (which no HostArgument fits).
enum class ParameterKind { Int, String, Other };

struct ParsedSignature {
    std::vector<ParameterKind> parameters;
    char returns = 0;
};

// "(Ljava/lang/String;I)V" read into its parameter kinds and the first character
// of its return type; nothing when it is not a well-formed method signature.
std::optional<ParsedSignature> parseSignature(std::string_view signature)
{
    if (signature.empty() || signature.front() != '(') return std::nullopt;
    ParsedSignature parsed;
    std::size_t i = 1;
    // One field type starting at `i`; moves `i` past it.
    auto fieldType = [&signature, &i]() -> std::optional<ParameterKind> {
        const std::size_t start = i;
        while (i < signature.size() && signature[i] == '[') ++i;
        if (i >= signature.size()) return std::nullopt;
        const bool array = i > start;
        const char c = signature[i];
        if (c == 'L') {
            const std::size_t end = signature.find(';', i);
            if (end == std::string_view::npos || end == i + 1) return std::nullopt;
            const bool string = !array && signature.substr(i, end - i + 1) == "Ljava/lang/String;";
            i = end + 1;
            return string ? ParameterKind::String : ParameterKind::Other;
        }
        if (std::string_view("ZBCSIJFD").find(c) == std::string_view::npos) return std::nullopt;
        ++i;
        return !array && c == 'I' ? ParameterKind::Int : ParameterKind::Other;
    };
    while (i < signature.size() && signature[i] != ')') {
        const std::optional<ParameterKind> kind = fieldType();
        if (!kind) return std::nullopt;
        parsed.parameters.push_back(*kind);
    }
    if (i + 1 >= signature.size()) return std::nullopt;
    ++i;
    parsed.returns = signature[i];
    if (parsed.returns == 'V') {
        ++i;
    } else if (!fieldType()) {
        return std::nullopt;
    }
    if (i != signature.size()) return std::nullopt;
    return parsed;
}

// Whether `arguments` are, one for one, of the kinds `signature` takes, and the method
// gives back what the call reads (`returns`: 'V' or 'Z'). The VM reads as many jvalues
// as the signature names, of the types it names, whatever was passed.
bool fitsSignature(const std::string& signature, char returns, const std::vector<HostArgument>& arguments)
{
    const std::optional<ParsedSignature> parsed = parseSignature(signature);
    if (!parsed || parsed->returns != returns || parsed->parameters.size() != arguments.size()) return false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const ParameterKind wanted =
            std::holds_alternative<std::string>(arguments[i]) ? ParameterKind::String : ParameterKind::Int;
        if (parsed->parameters[i] != wanted) return false;
    }
    return true;
}

}  // namespace

JniHost::JniHost(std::string classPath)
    : classPath_(classPath.empty() ? std::string(PRISMO_JNI_HOST_CLASS) : std::move(classPath))
{
}

void JniHost::onLoad(JavaVM* vm)
{
    JniHelper::setJavaVM(vm);
    JniHelper::cacheClassLoaderOf(PRISMO_JNI_HOST_CLASS);
    NativeHelper::setHost(std::make_shared<JniHost>());
}

template <typename Call>
bool JniHost::call(const std::string& name, const std::string& signature, char returns,
                   const std::vector<HostArgument>& arguments, Call&& invoke)
{
    if (!fitsSignature(signature, returns, arguments)) {
        engine::log("jni: %s%s does not fit the %zu arguments given; not called", name.c_str(),
                    signature.c_str(), arguments.size());
        return false;
    }
    JniMethodInfo info;
    if (!JniHelper::getStaticMethodInfo(info, classPath_.c_str(), name.c_str(), signature.c_str()))
        return false;
    JNIEnv* env = info.env;
    std::vector<jvalue> values(arguments.size());
    std::vector<jobject> locals;
    bool converted = true;
    for (std::size_t i = 0; i < arguments.size() && converted; ++i) {
        if (const auto* text = std::get_if<std::string>(&arguments[i])) {
            jstring made = JniHelper::newString(env, *text);
            converted = made != nullptr;
            values[i].l = made;
            locals.push_back(made);
        } else {
            values[i].i = std::get<int>(arguments[i]);
        }
    }
    bool ok = false;
    if (converted) {
        invoke(env, info.classID, info.methodID, values.data());
        ok = !JniHelper::clearException(env);
    }
    for (jobject local : locals)
        if (local) env->DeleteLocalRef(local);
    env->DeleteLocalRef(info.classID);
    return ok;
}

bool JniHost::callStaticVoid(const std::string& name, const std::string& signature,
                             const std::vector<HostArgument>& arguments)
{
    return call(name, signature, 'V', arguments,
                [](JNIEnv* env, jclass cls, jmethodID method, const jvalue* args) {
                    env->CallStaticVoidMethodA(cls, method, args);
                });
}

std::optional<bool> JniHost::callStaticBoolean(const std::string& name, const std::string& signature,
                                               const std::vector<HostArgument>& arguments)
{
    jboolean answer = JNI_FALSE;
    const bool found = call(name, signature, 'Z', arguments,
                            [&answer](JNIEnv* env, jclass cls, jmethodID method, const jvalue* args) {
                                answer = env->CallStaticBooleanMethodA(cls, method, args);
                            });
    if (!found) return std::nullopt;
    return answer != JNI_FALSE;
}

// The host activity's native methods, named Java_<host class>_<method> so the
// VM binds them by name.
#define PRISMO_JNI_NAME_(cls, method) Java_##cls##_##method
#define PRISMO_JNI_NAME(cls, method) PRISMO_JNI_NAME_(cls, method)
#define PRISMO_HOST_NATIVE(method) PRISMO_JNI_NAME(PRISMO_JNI_HOST_MANGLED, method)

namespace {

// Runs the body of a native method the VM called. A C++ exception must never unwind
// through the VM's frames (it cannot, and the process ends), so whatever the game
// throws stops here with one log line naming the method.
template <typename Body>
void fromJava(const char* method, Body&& body) noexcept
{
    try {
        body();
    } catch (const std::exception& e) {
        engine::log("jni: %s stopped by an exception: %s", method, e.what());
    } catch (...) {
        engine::log("jni: %s stopped by an exception", method);
    }
}

// `version` is what the hook answers once the bridge is set up; JNI_ERR when it failed.
jint loadHook(const char* hook, JavaVM* vm, jint version) noexcept
{
    jint answer = JNI_ERR;
    fromJava(hook, [&] {
        JniHost::onLoad(vm);
        answer = version;
    });
    return answer;
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL PRISMO_HOST_NATIVE(onShareDidFinish)(JNIEnv*, jclass, jboolean finished)
{
    fromJava("onShareDidFinish", [&] { NativeHelper::onShareDidFinish(finished != JNI_FALSE); });
}

JNIEXPORT void JNICALL PRISMO_HOST_NATIVE(onGameDidClose)(JNIEnv*, jclass)
{
    fromJava("onGameDidClose", [] { NativeHelper::onGameDidClose(); });
}

JNIEXPORT void JNICALL PRISMO_HOST_NATIVE(heyzapVideoCompleted)(JNIEnv* env, jclass, jstring tag, jint state)
{
    fromJava("heyzapVideoCompleted", [&] {
        const std::string copied = JniHelper::toString(env, tag);
        NativeHelper::heyzapVideoCompleted(copied, static_cast<int>(state));
    });
}

JNIEXPORT void JNICALL PRISMO_HOST_NATIVE(nativeReturnName)(JNIEnv* env, jclass, jstring name)
{
    fromJava("nativeReturnName", [&] {
        const std::string copied = JniHelper::toString(env, name);
        NativeHelper::nativeReturnName(copied);
    });
}

JNIEXPORT void JNICALL PRISMO_HOST_NATIVE(nativeReturnName2)(JNIEnv* env, jclass, jstring a, jstring b)
{
    fromJava("nativeReturnName2", [&] {
        const std::string first = JniHelper::toString(env, a);
        const std::string second = JniHelper::toString(env, b);
        NativeHelper::nativeReturnName2(first, second);
    });
}

// The VM calls one of these when the host loads the library "prismo": the
// first for a shared library, the second when the library is linked into the
// program itself. A load that fails answers JNI_ERR, and the host's
// loadLibrary throws in Java. Android's loader accepts only 1.2, 1.4 and 1.6
// from JNI_OnLoad; a desktop JVM wants at least 1.8 from a library linked in.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*)
{
    return loadHook("JNI_OnLoad", vm, JNI_VERSION_1_6);
}

JNIEXPORT jint JNICALL JNI_OnLoad_prismo(JavaVM* vm, void*)
{
    return loadHook("JNI_OnLoad_prismo", vm, JNI_VERSION_1_8);
}

}  // extern "C"

#endif  // PRISMO_HAVE_JNI
