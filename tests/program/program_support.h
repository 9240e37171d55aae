#pragma once

#include <rapidjson/document.h>

#include <filesystem>
#include <string>

#include "tests/support/text_file.h"

namespace prismo::test {

// A report the program wrote, parsed; an object with no members when it is not there.
rapidjson::Document readReport(const std::filesystem::path& file);
// The width and height a PNG file's header gives, or (0, 0).
std::pair<int, int> pngSize(const std::filesystem::path& file);

}  // namespace prismo::test
