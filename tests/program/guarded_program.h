#pragma once

#include <functional>
#include <string>
#include <vector>

namespace prismo::test {

// How a program run under a guard ended, with its two outputs apart.
struct GuardedRun {
    int status = -1;        // the exit status; -1 when a signal ended it
    bool timedOut = false;  // still running when the guard ran out, and killed
    std::string out, err;
};

// What the child arranges for itself before the program starts: an environment
// variable to set (NAME=VALUE) or to remove (NAME alone), and `prepare`, run in the
// child; a `prepare` that returns false stops it with kCannotArrange.
struct GuardedSetting {
    std::vector<std::string> environment;
    std::function<bool()> prepare;
    unsigned guardSeconds = 60;
};

// Exit status of a child whose `prepare` could not arrange what it asked for.
constexpr int kCannotArrange = 125;

// Runs a program with its arguments (no shell), standard input from /dev/null, and
// kills it if it has not ended within the guard: a guard against a hang, not a timing.
GuardedRun runGuarded(const std::vector<std::string>& argv, const GuardedSetting& setting = {});

}  // namespace prismo::test
