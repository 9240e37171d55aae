#pragma once

#include <functional>
#include <string>
#include <vector>

class DesktopApp;
class GameplayHost;

// The whole desktop program: the game with the desktop's host, game services and
// analytics, run for the command line's arguments (those after the program's name).
// The executable's main and the end-to-end tests both start it here.
class DesktopProgram {
public:
    // `extend`, when given, sees the program once it is wired up, before it runs.
    using Extension = std::function<void(DesktopApp& app, const GameplayHost& game)>;
    static int run(const std::vector<std::string>& arguments, const Extension& extend = {});
};
