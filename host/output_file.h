#pragma once

#include <string>

// Writes what the program was asked to put at a path named on its command line or
// in its script (a report, a screenshot). A symbolic link is followed: the file it
// names is written, never the link replaced. A regular file (or none yet) is
// replaced in one step, so a reader never finds half of it; a FIFO or a character
// device (a pipe to another program, /dev/null) is written in place, as a shell
// would; anything else (a directory, a block device, a socket) is refused.
// Relative paths are taken from the working directory. False, with `why` saying
// why in a few words, when nothing was written.
bool writeOutputFile(const std::string& path, const std::string& bytes, std::string& why);
