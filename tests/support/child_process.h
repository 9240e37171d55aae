#pragma once

#include <string>
#include <vector>

namespace prismo::test {

// What a program run to its end said and how it ended.
struct ChildResult {
    // The exit status, or 128 + the signal that ended it; -1 when it could not start.
    int status = -1;
    // Standard output and standard error, interleaved as written.
    std::string output;
};

// Runs a program (found on PATH when the name has no slash) with its arguments, no
// shell between, standard input from /dev/null, and waits for it.
ChildResult runProgram(const std::vector<std::string>& argv);

// Starts a program as runProgram does, its output going to /dev/null, and does not
// wait: the child's process id, or -1 when it could not be started.
int startProgram(const std::vector<std::string>& argv);
// Waits for a program startProgram started; its status as ChildResult gives it.
int waitForProgram(int pid);

}  // namespace prismo::test
