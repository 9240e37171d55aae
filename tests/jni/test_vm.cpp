/*
 * Starts the JVM through JNI_CreateJavaVM and keeps its environment in a function static; a failed
 * start leaves that null, so the next call tries again.
 */
#include "tests/jni/test_vm.h"

namespace prismo::test {

JNIEnv* startTestVm(const std::vector<std::string>& options)
{
    static JNIEnv* env = nullptr;
    if (env) return env;
    std::vector<std::string> texts = {std::string("-Djava.class.path=") + PRISMO_JAVA_HOST_CLASSES, "-Xrs"};
    texts.insert(texts.end(), options.begin(), options.end());
    std::vector<JavaVMOption> vmOptions;
    // texts must not grow after this: the options point into its strings.
    for (std::string& text : texts) vmOptions.push_back({text.data(), nullptr});
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_10;
    args.nOptions = static_cast<jint>(vmOptions.size());
    args.options = vmOptions.data();
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) env = nullptr;
    return env;
}

}  // namespace prismo::test
