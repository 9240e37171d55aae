#pragma once

#include <jni.h>

#include <string>
#include <vector>

namespace prismo::test {

// The one VM of this test process, started on the first call with the Java host
// class on its class path, reduced signal use (the game's own handlers stay), and
// `options` added; the starting thread's environment, or null when the VM would not
// start. ctest runs every test in a process of its own; a whole run of the program
// shares the one VM, so later calls return it whatever their options.
JNIEnv* startTestVm(const std::vector<std::string>& options = {});

}  // namespace prismo::test
