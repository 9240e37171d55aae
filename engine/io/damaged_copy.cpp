/*
 * Keeps a damaged file's bytes beside it, using the atomic writer.
 */
#include "engine/io/damaged_copy.h"

#include <cerrno>
#include <cstring>

#include "engine/io/atomic_file.h"

namespace engine {

std::string damagedCopyPath(const std::string& path)
{
    return path + ".damaged";
}

bool keepDamagedCopy(const std::string& path, const std::string& content, std::string& why)
{
    if (writeFileAtomically(damagedCopyPath(path), content.data(), content.size())) return true;
    // writeFileAtomically restores errno after its cleanup, so this names the real failure.
    why = std::strerror(errno);
    return false;
}

}  // namespace engine
