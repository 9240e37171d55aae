/*
 * Gives native threads access to one Java VM and wraps the class, method and string calls made
 * through it. The stored VM pointer is the starting point: getEnv turns it into the calling
 * thread's environment, attaching the thread when needed, and the look-ups work on that
 * environment. setJavaVM therefore has to run first. Once cacheClassLoaderOf has stored a loader,
 * findClass goes through it instead of FindClass. The VM pointer and the loader are process-wide
 * and carry no lock, so set them up before other threads start calling.
 */
#include "engine/platform/jni_helper.h"

#if PRISMO_HAVE_JNI

#include <string>
#include <thread>

#include "engine/base/log.h"
#include "engine/platform/jni_text.h"

namespace engine {

namespace {
JavaVM* gVm = nullptr;
jobject gClassLoader = nullptr;  // global reference
// Looked up on the class of gClassLoader, so the two are replaced together; the global reference
// keeps that class, and with it this id, alive.
jmethodID gLoadClass = nullptr;

static_assert(sizeof(jchar) == sizeof(char16_t), "Java characters are UTF-16 code units");

// The thread the engine's code was loaded on: the program's main thread, or the
// host's thread that loaded the library. Once attached it stays so for the life of
// the process, since its thread-local objects go only as the process exits.
const std::thread::id gMainThread = std::this_thread::get_id();

// Detaches its thread from the VM as the thread ends. Made only on the threads this
// helper attached: a thread that ends attached stays counted by the VM for good.
class AttachedThread {
public:
    AttachedThread() = default;
    AttachedThread(const AttachedThread&) = delete;
    AttachedThread& operator=(const AttachedThread&) = delete;
    ~AttachedThread()
    {
        // The VM pointer may have been set back to null while the thread was running.
        if (!gVm) return;
        void* env = nullptr;
        // Someone else may have detached it already.
        if (gVm->GetEnv(&env, JNI_VERSION_1_6) != JNI_OK) return;
        gVm->DetachCurrentThread();
    }
};
}  // namespace

void JniHelper::setJavaVM(JavaVM* vm)
{
    gVm = vm;
}

JavaVM* JniHelper::getJavaVM()
{
    return gVm;
}

JNIEnv* JniHelper::getEnv()
{
    if (!gVm) return nullptr;
    void* env = nullptr;
    const jint status = gVm->GetEnv(&env, JNI_VERSION_1_6);
    if (status == JNI_OK) return static_cast<JNIEnv*>(env);
    // Attaching cures only JNI_EDETACHED; another status, such as an unsupported version, would
    // stay as it is.
    if (status != JNI_EDETACHED) {
        log("jni: no environment for this thread (%d)", static_cast<int>(status));
        return nullptr;
    }
    JNIEnv* attached = nullptr;
    if (gVm->AttachCurrentThread(reinterpret_cast<void**>(&attached), nullptr) != JNI_OK) {
        log("jni: could not attach the thread to the VM");
        return nullptr;
    }
    if (std::this_thread::get_id() != gMainThread) {
        // A block-scope thread_local is built when control first passes here, so only a thread
        // that took the attach path gets the detaching destructor.
        thread_local AttachedThread detachAtEnd;
        static_cast<void>(detachAtEnd);
    }
    return attached;
}

bool JniHelper::clearException(JNIEnv* env)
{
    // Most JNI calls are not allowed while an exception is pending, so callers run this right
    // after a call that may throw, before touching its result.
    if (!env || !env->ExceptionCheck()) return false;
    env->ExceptionDescribe();
    env->ExceptionClear();
    return true;
}

bool JniHelper::cacheClassLoaderOf(const char* className)
{
    JNIEnv* env = getEnv();
    if (!env) return false;
    jclass found = env->FindClass(className);
    if (clearException(env) || !found) return false;
    // The class of a class object is java.lang.Class, which declares getClassLoader; the call is
    // then made on the found class itself.
    jclass classClass = env->GetObjectClass(found);
    jmethodID getLoader = env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
    jobject loader = getLoader ? env->CallObjectMethod(found, getLoader) : nullptr;
    clearException(env);
    bool cached = false;
    // Java returns a null loader for classes of the bootstrap loader; the result is then false and
    // a loader cached earlier stays in place.
    if (loader) {
        jclass loaderClass = env->GetObjectClass(loader);
        jmethodID loadClass =
            env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
        if (!clearException(env) && loadClass) {
            if (gClassLoader) env->DeleteGlobalRef(gClassLoader);
            gClassLoader = env->NewGlobalRef(loader);
            gLoadClass = loadClass;
            cached = gClassLoader != nullptr;
        }
        // Local references are dropped by hand: on a thread attached from native code there is no
        // return to Java that would free them.
        env->DeleteLocalRef(loaderClass);
        env->DeleteLocalRef(loader);
    }
    env->DeleteLocalRef(classClass);
    env->DeleteLocalRef(found);
    return cached;
}

jclass JniHelper::findClass(JNIEnv* env, const char* className)
{
    if (!env) return nullptr;
    if (gClassLoader && gLoadClass) {
        // loadClass wants dots where FindClass wants slashes: java/lang/String becomes
        // java.lang.String.
        std::string dotted = className;
        for (char& c : dotted)
            if (c == '/') c = '.';
        jstring name = newString(env, dotted);
        if (!name) return nullptr;
        auto found = static_cast<jclass>(env->CallObjectMethod(gClassLoader, gLoadClass, name));
        env->DeleteLocalRef(name);
        if (clearException(env)) return nullptr;
        return found;
    }
    jclass found = env->FindClass(className);
    if (clearException(env)) return nullptr;
    return found;
}

bool JniHelper::getStaticMethodInfo(JniMethodInfo& info, const char* className, const char* methodName,
                                    const char* signature)
{
    JNIEnv* env = getEnv();
    if (!env) return false;
    jclass found = findClass(env, className);
    if (!found) return false;
    jmethodID method = env->GetStaticMethodID(found, methodName, signature);
    if (clearException(env) || !method) {
        // On failure the class reference is freed here and info stays untouched; on success it
        // passes to the caller through info.
        env->DeleteLocalRef(found);
        return false;
    }
    info.env = env;
    info.classID = found;
    info.methodID = method;
    return true;
}

jstring JniHelper::newString(JNIEnv* env, std::string_view utf8)
{
    const std::u16string text = jni::utf16FromUtf8(utf8);
    // The length is passed explicitly, so NUL characters inside the text survive. The cast relies
    // on the size check at the top.
    jstring made =
        env->NewString(reinterpret_cast<const jchar*>(text.data()), static_cast<jsize>(text.size()));
    if (clearException(env)) return nullptr;
    return made;
}

std::string JniHelper::toString(JNIEnv* env, jstring text)
{
    if (!env || !text) return {};
    const jsize length = env->GetStringLength(text);
    // The characters need not end in a zero, hence the separate length, and a successful call must
    // be paired with ReleaseStringChars.
    const jchar* chars = env->GetStringChars(text, nullptr);
    if (!chars) {
        clearException(env);
        return {};
    }
    std::string out = jni::utf8FromUtf16(
        std::u16string_view(reinterpret_cast<const char16_t*>(chars), static_cast<std::size_t>(length)));
    env->ReleaseStringChars(text, chars);
    return out;
}

}  // namespace engine

#endif  // PRISMO_HAVE_JNI
