#include <csignal>
#include <string>
#include <vector>

#include "host/desktop_program.h"

int main(int argc, char** argv)
{
    // A recording or report sent into a pipe whose reader went away is a failed write,
    // said and survived, not a reason to die with the game unsaved.
    std::signal(SIGPIPE, SIG_IGN);
    return DesktopProgram::run(std::vector<std::string>(argv + 1, argv + argc));
}
