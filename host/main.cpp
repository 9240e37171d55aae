/*
 * Runs the desktop program with the arguments after its name and returns its exit status.
 */
#include <string>
#include <vector>

#include "host/desktop_program.h"

int main(int argc, char** argv)
{
    return DesktopProgram::run(std::vector<std::string>(argv + 1, argv + argc));
}
