#pragma once

#include <cstddef>
#include <string>

#include "engine/io/value.h"

namespace engine {

// Reads the text of an XML property list (a <plist> element holding one value:
// dict, array, string, integer, real, true, false, and also date as its text
// and data as its decoded bytes) into `root`. On failure returns false, leaves
// `root` empty and says what is wrong in `error`.
bool parsePropertyList(const char* text, std::size_t size, Value& root, std::string& error);

}  // namespace engine
