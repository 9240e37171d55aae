#pragma once

#include <string>

namespace engine {

// Where the content of a damaged data file is kept before the file is replaced:
// beside it, under its name with ".damaged" added. Only the newest is kept.
std::string damagedCopyPath(const std::string& path);

// Writes `content` (the damaged file's bytes) to damagedCopyPath(path). False, with
// `why` saying so, when the copy could not be written: the caller must then leave
// the damaged file alone, since nothing else holds what was in it.
bool keepDamagedCopy(const std::string& path, const std::string& content, std::string& why);

}  // namespace engine
