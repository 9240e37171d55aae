#pragma once

#if PRISMO_HAVE_JNI

#include <jni.h>

#include <string>
#include <string_view>

namespace engine {

// A static Java method found by name and signature. `classID` is a local
// reference that belongs to the caller.
struct JniMethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;
    jmethodID methodID = nullptr;
};

// The engine's side of JNI: the one Java VM, each thread's environment, class
// and method look-up that never leaves an exception pending, and strings that
// are safe whatever bytes they hold.
class JniHelper {
public:
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();
    // The calling thread's environment, attaching the thread to the VM when it
    // is not yet; null without a VM. A thread attached here is detached again when
    // it ends, except the thread the engine was loaded on.
    static JNIEnv* getEnv();

    // Remembers the class loader of `className`. A thread attached from native
    // code finds only system classes with FindClass; the host's own classes
    // are then found through this loader.
    static bool cacheClassLoaderOf(const char* className);
    // A local reference to the class, or null (no exception left pending).
    static jclass findClass(JNIEnv* env, const char* className);
    // False when the class or the method does not exist; nothing stays pending.
    static bool getStaticMethodInfo(JniMethodInfo& info, const char* className, const char* methodName,
                                    const char* signature);

    // A new local Java string from any bytes (see jni_text.h); null only when
    // the VM is out of memory, with the exception cleared.
    static jstring newString(JNIEnv* env, std::string_view utf8);
    // The string's characters as UTF-8, released before returning; a null
    // string reads as empty.
    static std::string toString(JNIEnv* env, jstring text);

    // Clears a pending exception, describing it first; true if there was one.
    static bool clearException(JNIEnv* env);
};

}  // namespace engine

#endif  // PRISMO_HAVE_JNI
