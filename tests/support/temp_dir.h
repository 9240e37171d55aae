#pragma once

#include <filesystem>
#include <string>

namespace prismo::test {

// A fresh directory under the system's temporary folder, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The path with a trailing '/', as the engine's writable directory is given.
    std::string str() const { return path_.string() + "/"; }

private:
    std::filesystem::path path_;
};

}  // namespace prismo::test
