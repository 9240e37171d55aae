#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

// A file the program goes on writing through its run (a recording), opened as the
// one-shot outputs are: a symbolic link is followed, a regular file (or none yet) is
// truncated and written in place, a FIFO or a character device is written in place,
// and a FIFO nobody reads, a directory, a block device or a socket is refused rather
// than waited on. Each failure comes with a reason of a few words.
class OutputStream {
public:
    OutputStream() = default;
    OutputStream(const OutputStream&) = delete;
    OutputStream& operator=(const OutputStream&) = delete;
    ~OutputStream();

    // Why a file of this type (stat's st_mode) cannot take an output; empty when it can.
    static std::string refusal(mode_t mode);

    bool open(const std::string& path, std::string& why);
    bool isOpen() const { return fd_ >= 0; }
    // Writes all of `bytes`, waiting for a slow reader. When that fails, a regular file
    // is cut back to where the previous write ended, so it never ends in half of one.
    bool write(const std::string& bytes, std::string& why);
    bool close(std::string& why);

private:
    int fd_ = -1;
    bool regular_ = false;
    std::uint64_t written_ = 0;
};
