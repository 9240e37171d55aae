#pragma once

#include <string>

// The manual page prismo(6) in roff, made from the program's manual, the facts
// --help prints too.
class ManualPage {
public:
    // `date` is the page's date as its header shows it (the release's).
    static std::string roff(const std::string& version, const std::string& date);
};
