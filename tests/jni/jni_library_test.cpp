// The bridge as the shared library a phone's host activity loads: the host class's
// System.loadLibrary("prismo") finds libprismo.so on the library path, and the VM
// calls the library's JNI_OnLoad, whose answer Android checks before it binds any
// native method. This program holds no bridge of its own, so nothing here can be
// taken for the library.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <jni.h>

#include <string>

#include "prismo_jni_config.h"
#include "tests/jni/test_vm.h"

namespace {

class JniLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(dlsym(RTLD_DEFAULT, "JNI_OnLoad"), nullptr) << "this program must not hold a bridge";
        env = prismo::test::startTestVm({std::string("-Djava.library.path=") + PRISMO_BRIDGE_DIR});
        ASSERT_NE(env, nullptr) << "could not start the JVM";
        ASSERT_EQ(env->GetJavaVM(&vm), JNI_OK);
        // Finding the class runs its initialiser, and with it System.loadLibrary.
        host = env->FindClass(PRISMO_JNI_HOST_CLASS);
        if (!host) {
            env->ExceptionDescribe();
            env->ExceptionClear();
        }
        ASSERT_NE(host, nullptr) << "the host class could not load " << PRISMO_BRIDGE_LIBRARY;
        library = dlopen(PRISMO_BRIDGE_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(library, nullptr) << "System.loadLibrary did not load " << PRISMO_BRIDGE_LIBRARY;
    }
    void TearDown() override
    {
        if (library) dlclose(library);
        if (env && host) env->DeleteLocalRef(host);
    }

    std::string takeCalls()
    {
        jmethodID method = env->GetStaticMethodID(host, "takeCalls", "()Ljava/lang/String;");
        auto text = static_cast<jstring>(env->CallStaticObjectMethod(host, method));
        const char* chars = env->GetStringUTFChars(text, nullptr);
        std::string out = chars ? chars : "";
        if (chars) env->ReleaseStringUTFChars(text, chars);
        env->DeleteLocalRef(text);
        return out;
    }

    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    jclass host = nullptr;
    void* library = nullptr;
};

TEST_F(JniLibraryTest, TheLibrarysOnLoadAnswersAVersionAndroidAccepts)
{
    using OnLoad = jint (*)(JavaVM*, void*);
    auto onLoad = reinterpret_cast<OnLoad>(dlsym(library, "JNI_OnLoad"));
    ASSERT_NE(onLoad, nullptr) << "JNI_OnLoad is not exported";
    // Android's loader takes only these from JNI_OnLoad and fails System.loadLibrary
    // on anything else.
    const jint version = onLoad(vm, nullptr);
    EXPECT_TRUE(version == JNI_VERSION_1_2 || version == JNI_VERSION_1_4 || version == JNI_VERSION_1_6)
        << "JNI_OnLoad answered 0x" << std::hex << version;
}

TEST_F(JniLibraryTest, TheHostClassesNativeMethodsRunFromTheLibrary)
{
    // close_game answers through the native onGameDidClose, which the VM binds by its
    // JNI name in the library; unbound, the call throws UnsatisfiedLinkError.
    jmethodID closeGame = env->GetStaticMethodID(host, "close_game", "()V");
    ASSERT_NE(closeGame, nullptr);
    env->CallStaticVoidMethod(host, closeGame);
    if (env->ExceptionCheck()) env->ExceptionDescribe();
    EXPECT_FALSE(env->ExceptionCheck());
    env->ExceptionClear();
    EXPECT_EQ(takeCalls(), "close_game");
}

}  // namespace
