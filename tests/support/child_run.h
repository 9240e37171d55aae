#pragma once

#include <functional>
#include <string>

namespace prismo::test {

// How a body run in a child process ended.
struct ChildRun {
    bool exited = false;    // it returned (or called exit) rather than being killed
    int status = -1;        // its exit status, when it exited
    bool timedOut = false;  // it was still running when the guard ran out, and was killed
    std::string output;     // what it wrote to stdout and stderr (the engine's log included)
};

// Runs `body` in a forked child whose exit status is what `body` returns, killing it
// once `guardSeconds` have passed: a guard against a hang, not a measure of speed.
// The child's exit handlers run, as they do when a program returns from main.
ChildRun runInChild(const std::function<int()>& body, unsigned guardSeconds = 120);

}  // namespace prismo::test
