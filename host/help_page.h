#pragma once

#include <string>

// What `prismo --help` prints, made from the program's manual: the options a line
// each, the controls, the files and the exit statuses, and where this run's data
// and resources are.
class HelpPage {
public:
    // Lines are broken at spaces to stay within `width` columns.
    static std::string text(const std::string& dataDirectory, const std::string& resourceDirectory,
                            std::size_t width = 79);
};
