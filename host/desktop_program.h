#pragma once

#include <string>
#include <vector>

// The whole desktop program: the game with the desktop's host, game services and
// analytics, run for the command line's arguments (those after the program's name).
// The executable's main and the end-to-end tests both start it here.
class DesktopProgram {
public:
    static int run(const std::vector<std::string>& arguments);
};
