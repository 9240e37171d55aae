#include "tests/program/guarded_program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "tests/support/temp_dir.h"
#include "tests/support/text_file.h"

namespace prismo::test {

namespace {

[[noreturn]] void startInChild(const std::vector<std::string>& argv, const GuardedSetting& setting,
                               const std::string& outPath, const std::string& errPath)
{
    const int nothing = ::open("/dev/null", O_RDONLY);
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (nothing < 0 || out < 0 || err < 0) ::_exit(kCannotArrange);
    ::dup2(nothing, STDIN_FILENO);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    for (const std::string& variable : setting.environment) {
        const std::size_t equals = variable.find('=');
        if (equals == std::string::npos)
            ::unsetenv(variable.c_str());
        else
            ::setenv(variable.substr(0, equals).c_str(), variable.substr(equals + 1).c_str(), 1);
    }
    if (setting.prepare && !setting.prepare()) ::_exit(kCannotArrange);
    std::vector<char*> arguments;
    for (const std::string& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    ::execvp(arguments[0], arguments.data());
    ::_exit(127);
}

}  // namespace

GuardedRun runGuarded(const std::vector<std::string>& argv, const GuardedSetting& setting)
{
    GuardedRun run;
    if (argv.empty()) return run;
    TempDir scratch;
    const std::string outPath = scratch.str() + "out", errPath = scratch.str() + "err";
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) return run;
    if (child == 0) startInChild(argv, setting, outPath, errPath);

    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(setting.guardSeconds);
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            run.timedOut = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
    run.out = readText(outPath);
    run.err = readText(errPath);
    return run;
}

}  // namespace prismo::test
