/*
 * Reads back what a program left on disk, a JSON report or a PNG's size, giving an empty value for
 * unusable content.
 */
#include "tests/program/program_support.h"

#include "tests/support/text_file.h"

namespace prismo::test {

rapidjson::Document readReport(const std::filesystem::path& file)
{
    rapidjson::Document report;
    report.Parse(readText(file).c_str());
    if (report.HasParseError() || !report.IsObject()) report.SetObject();
    return report;
}

std::pair<int, int> pngSize(const std::filesystem::path& file)
{
    const std::string bytes = readText(file);
    // The signature takes 8 bytes and the first chunk's length and type 8 more, so the big-endian
    // width starts at 16 and the height at 20.
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
    const auto word = [&bytes](std::size_t at) {
        return (static_cast<unsigned char>(bytes[at]) << 24) | (static_cast<unsigned char>(bytes[at + 1]) << 16) |
               (static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]);
    };
    return {static_cast<int>(word(16)), static_cast<int>(word(20))};
}

}  // namespace prismo::test
