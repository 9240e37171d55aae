#include "tests/support/killed_writer.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace prismo::test {

KilledWriter killWriterMidWrite(const std::function<bool(int generation)>& write, int writesBeforeStrike,
                                unsigned delayMicroseconds)
{
    KilledWriter result;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return result;
    const pid_t child = fork();
    if (child < 0) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return result;
    }
    if (child == 0) {
        close(pipeEnds[0]);
        for (int generation = 1;; ++generation) {
            if (!write(generation)) _exit(3);
            const char done = 1;
            if (::write(pipeEnds[1], &done, 1) != 1) _exit(4);
        }
    }
    close(pipeEnds[1]);
    char done = 0;
    while (result.completed < writesBeforeStrike && read(pipeEnds[0], &done, 1) == 1) ++result.completed;
    usleep(delayMicroseconds);
    kill(child, SIGKILL);
    int status = 0;
    const bool reaped = waitpid(child, &status, 0) == child;
    close(pipeEnds[0]);
    result.killed = reaped && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    return result;
}

}  // namespace prismo::test
