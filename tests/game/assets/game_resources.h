#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace prismo::test {

// The resource root the build made (build/resources).
std::string resourceRoot();
std::string resourcePath(const std::string& relative);

// Width and height from a PNG's header; none when the file is missing or no PNG.
std::optional<std::pair<int, int>> pngSize(const std::string& path);

// Every picture the game loads by name, relative to a resolution folder:
// the fixed names of the screens and the playfield, and every ball and trail
// picture the shop's catalogue names.
std::vector<std::string> inventoryPictures();

// The 24 effect names of the sound table ("MP3/" + name + ".mp3").
const std::vector<std::string>& soundNames();

// The four font files under fonts/.
const std::vector<std::string>& fontFiles();

// Reads "{x,y}"; false when the text is not a point.
bool parsePoint(const std::string& text, std::pair<double, double>& point);

}  // namespace prismo::test
