#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// The PNG file of an RGBA picture (rows from the top, straight alpha), in memory, so
// that it can be written in one step wherever it goes. False when SDL cannot encode it.
bool encodePng(const std::vector<std::uint8_t>& rgba, int width, int height, std::string& png);

}  // namespace engine
