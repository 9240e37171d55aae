#include "tests/support/child_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "tests/support/temp_dir.h"

namespace {

bool forkedChild = false;

}  // namespace

// The leak checker's stop-the-world can crash in a child forked from a process that
// had threads ("Tracer caught signal 11"), failing a run that did nothing wrong. The
// children's code is leak-checked where the tests run it in process; here it is not.
extern "C" int __lsan_is_turned_off()
{
    return forkedChild ? 1 : 0;
}

namespace prismo::test {

ChildRun runInChild(const std::function<int()>& body, unsigned guardSeconds)
{
    ChildRun run;
    TempDir scratch;
    const std::string outputPath = scratch.str() + "output";
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) return run;
    if (child == 0) {
        forkedChild = true;
        const int fd = ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            ::dup2(fd, STDOUT_FILENO);
            ::dup2(fd, STDERR_FILENO);
            ::close(fd);
        }
        std::exit(body());
    }

    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(guardSeconds);
    pid_t done = 0;
    while ((done = ::waitpid(child, &status, WNOHANG)) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            run.timedOut = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!run.timedOut && done == child && WIFEXITED(status)) {
        run.exited = true;
        run.status = WEXITSTATUS(status);
    }
    std::ifstream in(outputPath, std::ios::binary);
    run.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return run;
}

}  // namespace prismo::test
