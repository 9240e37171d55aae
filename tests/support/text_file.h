#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace prismo::test {

// The whole of a text file; empty when it cannot be read.
std::string readText(const std::filesystem::path& file);
// How many lines of a text file hold every one of `parts`; 0 when it cannot be read.
int linesHolding(const std::filesystem::path& file, const std::vector<std::string>& parts);

}  // namespace prismo::test
