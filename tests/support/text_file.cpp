#include "tests/support/text_file.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace prismo::test {

std::string readText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int linesHolding(const std::filesystem::path& file, const std::vector<std::string>& parts)
{
    std::ifstream in(file);
    int found = 0;
    for (std::string line; std::getline(in, line);) {
        const auto holds = [&line](const std::string& part) { return line.find(part) != std::string::npos; };
        if (std::all_of(parts.begin(), parts.end(), holds)) ++found;
    }
    return found;
}

}  // namespace prismo::test
