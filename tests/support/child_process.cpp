/*
 * Runs programs by fork and exec, either to their end with the output collected or in the
 * background with it discarded. runProgram reads the pipe until it closes and only then waits,
 * since a child that filled the pipe would block while its parent waited. Both ways share
 * execProgram for the child's side and waitForProgram for the status.
 */
#include "tests/support/child_process.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace prismo::test {

namespace {

// In the forked child: standard input from /dev/null, both outputs to `output`, then
// the program; never returns.
[[noreturn]] void execProgram(const std::vector<std::string>& argv, int output)
{
    std::vector<char*> arguments;
    for (const std::string& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    const int nothing = open("/dev/null", O_RDONLY);
    if (nothing >= 0) dup2(nothing, STDIN_FILENO);
    dup2(output, STDOUT_FILENO);
    dup2(output, STDERR_FILENO);
    // A descriptor that is already 1 or 2 must stay open, as it is the output stream itself.
    if (output > STDERR_FILENO) close(output);
    execvp(arguments[0], arguments.data());
    // _exit skips the exit handlers and stdio buffers copied from the parent.
    _exit(127);
}

}  // namespace

ChildResult runProgram(const std::vector<std::string>& argv)
{
    ChildResult result;
    if (argv.empty()) return result;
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
        execProgram(argv, pipeEnds[1]);
    }
    // read reports the end only when no write end is open, so the parent must close its own copy
    // first.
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
    result.status = waitForProgram(child);
    return result;
}

int startProgram(const std::vector<std::string>& argv)
{
    if (argv.empty()) return -1;
    const pid_t child = fork();
    if (child == 0) {
        const int nowhere = open("/dev/null", O_WRONLY);
        execProgram(argv, nowhere);
    }
    return child < 0 ? -1 : child;
}

int waitForProgram(int pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    // A child killed by signal 9 gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

}  // namespace prismo::test
