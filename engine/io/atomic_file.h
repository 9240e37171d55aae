#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace engine {

// Replaces the file at `path` with `size` bytes from `data` so that, whatever
// happens to the process or the machine meanwhile, the path holds either the
// complete old content or the complete new one: the bytes go to a new temporary
// file beside the target, are flushed to the disk, and the temporary file is
// then renamed over the target. An existing target keeps its permission bits.
// A symbolic link at `path` (or a chain of them) is followed: the file it ends at
// is the one replaced, and a dangling link names the file to create.
// Returns false (leaving the target untouched and errno set) on failure.
// The folder's own entry is synced later, by syncPendingDirectories: the frame loop calls it
// at the end of every frame and the process at exit, so the first run's files share one.
//
// The temporary file is ".NAME.tmp.XXXXXX" with a random ending, created where nothing
// is yet (never through a link, never opening a FIFO someone left there). One that a
// killed write of the same file left behind is removed at the first write of that file
// in a process; only a regular file of this user that no writer holds is ever removed.
bool writeFileAtomically(const std::string& path, const void* data, std::size_t size);

// Brings the folders of the renames made since the last call to the disk.
void syncPendingDirectories();

// Tests: where the endings of the next temporary names come from (six characters
// each); an empty function restores the random ones.
void setTemporaryNameEndingsForTesting(std::function<std::string()> next);

}  // namespace engine
