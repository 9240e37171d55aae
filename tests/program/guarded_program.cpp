/*
 * Runs a program in a forked child with a time limit and returns its exit status with its two
 * outputs apart. runGuarded hands runInChild a body that calls startProgram, which applies the
 * setting and then becomes the program. Standard output comes back through runInChild's own file,
 * standard error through a file in a scratch directory, read once the child has ended.
 */
#include "tests/program/guarded_program.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "tests/support/child_run.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_file.h"

namespace prismo::test {

namespace {

// In the child: standard input from /dev/null, standard error to its own file, the
// setting, then the program. Returns only when it cannot start it.
int startProgram(const std::vector<std::string>& argv, const GuardedSetting& setting,
                 const std::string& errPath)
{
    const int nothing = ::open("/dev/null", O_RDONLY);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (nothing < 0 || err < 0) return kCannotArrange;
    ::dup2(nothing, STDIN_FILENO);
    ::dup2(err, STDERR_FILENO);
    for (const std::string& variable : setting.environment) {
        const std::size_t equals = variable.find('=');
        // The first equals sign splits: A=b=c sets A to b=c, and NAME= sets an empty value instead
        // of removing NAME.
        if (equals == std::string::npos)
            ::unsetenv(variable.c_str());
        else
            ::setenv(variable.substr(0, equals).c_str(), variable.substr(equals + 1).c_str(), 1);
    }
    if (setting.prepare && !setting.prepare()) return kCannotArrange;
    std::vector<char*> arguments;
    for (const std::string& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    ::execvp(arguments[0], arguments.data());
    // execvp returns only when it fails; runInChild makes this the child's exit status.
    return 127;
}

}  // namespace

GuardedRun runGuarded(const std::vector<std::string>& argv, const GuardedSetting& setting)
{
    GuardedRun run;
    if (argv.empty()) return run;
    TempDir scratch;
    const std::string errPath = scratch.str() + "err";
    const ChildRun child =
        runInChild([&] { return startProgram(argv, setting, errPath); }, setting.guardSeconds);
    run.status = child.exited ? child.status : -1;
    run.timedOut = child.timedOut;
    run.out = child.output;
    run.err = readText(errPath);
    return run;
}

}  // namespace prismo::test
