#pragma once

#include <functional>

namespace prismo::test {

// How a writer struck down by SIGKILL ended.
struct KilledWriter {
    int completed = 0;    // writes the writer finished before the strike
    bool killed = false;  // it died of the SIGKILL rather than stopping by itself
};

// Forks a writer that calls `write(generation)` for generation 1, 2, 3, ... until it
// is killed (or `write` returns false, which ends it early). Once `writesBeforeStrike`
// writes have finished, waits `delayMicroseconds` more, so that the strike most likely
// lands in the middle of the next write, and kills it with SIGKILL.
KilledWriter killWriterMidWrite(const std::function<bool(int generation)>& write, int writesBeforeStrike,
                                unsigned delayMicroseconds);

}  // namespace prismo::test
