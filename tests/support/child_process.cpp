/*
 * Starts a program with fork and exec and gathers its output through one pipe that serves both
 * standard output and standard error. The parent reads to the end of the pipe before it waits,
 * since a child with much to say would block on a full pipe.
 */
#include "tests/support/child_process.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace prismo::test {

ChildResult runProgram(const std::vector<std::string>& argv)
{
    ChildResult result;
    if (argv.empty()) return result;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return result;
    std::vector<char*> arguments;
    for (const std::string& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
    // execvp finds the end of the list by this null pointer.
    arguments.push_back(nullptr);

    const pid_t child = fork();
    if (child < 0) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return result;
    }
    if (child == 0) {
        const int nothing = open("/dev/null", O_RDONLY);
        if (nothing >= 0) dup2(nothing, STDIN_FILENO);
        dup2(pipeEnds[1], STDOUT_FILENO);
        dup2(pipeEnds[1], STDERR_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        execvp(arguments[0], arguments.data());
        // _exit skips the exit handlers and buffers copied from the parent; 127 is the shell's
        // status for a command not found.
        _exit(127);
    }
    // While the parent held this end open, the read loop would not see the end of the output.
    close(pipeEnds[1]);
    char buffer[4096];
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0) {
            if (errno == EINTR) continue;
            break;
        }
        result.output.append(buffer, static_cast<std::size_t>(got));
    }
    close(pipeEnds[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by signal 9 gives 137.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
    return result;
}

}  // namespace prismo::test
