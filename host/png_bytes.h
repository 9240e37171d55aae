#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The PNG file of an RGBA picture (rows from the top, straight alpha), in memory,
// so that it can go wherever an output goes (see writeOutputFile). False when SDL
// cannot encode it.
bool encodePng(const std::vector<std::uint8_t>& rgba, int width, int height, std::string& png);
