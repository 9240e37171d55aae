#pragma once

#include <cstddef>
#include <string>

namespace engine {

// Replaces the file at `path` with `size` bytes from `data` so that, whatever
// happens to the process or the machine meanwhile, the path holds either the
// complete old content or the complete new one: the bytes go to a temporary
// file beside the target, are flushed to the disk, and the temporary file is
// then renamed over the target. An existing target keeps its permission bits.
// Returns false (leaving the target untouched and errno set) on failure.
// The folder's own entry is synced later, by syncPendingDirectories: the frame loop calls it
// at the end of every frame and the process at exit, so the first run's files share one.
bool writeFileAtomically(const std::string& path, const void* data, std::size_t size);

// Brings the folders of the renames made since the last call to the disk.
void syncPendingDirectories();

}  // namespace engine
