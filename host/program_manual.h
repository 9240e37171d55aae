#pragma once

#include <string>
#include <vector>

// One option of the command line.
struct ManualOption {
    std::string name;
    // What the value stands for ("WxH", "ready|none|fail"); empty for a switch.
    std::string value;
    std::string text;
    // A short spelling that does the same, or empty.
    std::string shortName = {};
};

// A control, a file or an exit status: what it is and what it means.
struct ManualEntry {
    std::string term;
    std::string text;
};

// What the desktop program is and does, as a player or a packager reads it: the one
// place its --help and its manual page are both made from, so the two never tell
// different stories. The command line accepts exactly the options named here.
class ProgramManual {
public:
    // One line: what the game is.
    static const std::string& summary();
    // Paragraphs that describe the game.
    static const std::vector<std::string>& description();
    static const std::vector<ManualOption>& options();
    // The option of this name or short name; null when there is none.
    static const ManualOption* findOption(const std::string& name);
    static const std::vector<ManualEntry>& controls();
    // The files the program reads and writes, by the paths an installed game uses.
    static const std::vector<ManualEntry>& files();
    // The term of each is the status's number.
    static const std::vector<ManualEntry>& exitStatuses();
};
