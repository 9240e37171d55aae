/*
 * Turns file names into paths, and reads and writes whole files through one shared instance. Reads
 * resolve the name with `fullPathForFilename`, then go through `readFile`, on which the string,
 * byte and property list readers are built. Writes take their path as given and replace the file
 * atomically. Directories are stored with a trailing slash, so the lookup can join paths by plain
 * concatenation.
 */
#include "engine/io/file_utils.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "engine/base/log.h"
#include "engine/io/atomic_file.h"
#include "engine/io/property_list.h"

namespace engine {

namespace {

// The slot is built on first use; after `destroyInstance` the next `getInstance` makes a new
// object with default settings, and references obtained earlier dangle.
std::unique_ptr<FileUtils>& instanceSlot()
{
    static std::unique_ptr<FileUtils> instance;
    return instance;
}

// `stat` follows symbolic links, so a link to a regular file passes while a directory or FIFO does
// not.
bool isRegularFile(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

FileUtils& FileUtils::getInstance()
{
    auto& slot = instanceSlot();
    // The constructor is private, hence no make_unique.
    if (!slot) slot.reset(new FileUtils());
    return *slot;
}

void FileUtils::destroyInstance()
{
    instanceSlot().reset();
}

FileUtils::FileUtils()
{
    // The error code overload reports failure through an empty path instead of throwing; the
    // writable path is then "./".
    std::error_code ignored;
    const std::filesystem::path cwd = std::filesystem::current_path(ignored);
    // Until the host names its data directory, files land where the program was started.
    writablePath_ = asDirectory(cwd.empty() ? std::string(".") : cwd.string());
}

std::string FileUtils::asDirectory(const std::string& path)
{
    // An empty path stays empty: adding a slash would turn a relative "a.png" into "/a.png" at the
    // root of the file system.
    if (path.empty() || path.back() == '/') return path;
    return path + '/';
}

void FileUtils::setResourceRoot(const std::string& directory)
{
    resourceRoot_ = asDirectory(directory);
}

void FileUtils::addSearchPath(const std::string& path, bool front)
{
    const std::string directory = asDirectory(path);
    if (front)
        searchPaths_.insert(searchPaths_.begin(), directory);
    else
        searchPaths_.push_back(directory);
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths)
{
    searchPaths_.clear();
    for (const auto& path : paths) searchPaths_.push_back(asDirectory(path));
}

void FileUtils::addSystemFile(const std::string& name, const std::string& path)
{
    systemFiles_[name] = path;
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const
{
    if (filename.empty()) return std::string();
    // Returned without a look at the disk, which is why `isFileExist` tests the result again.
    if (isAbsolutePath(filename)) return filename;
    // The first match wins, so earlier search paths override later ones. With root "/res/" and
    // search path "hd/", "a.png" is tried as "/res/hd/a.png", then as "/res/a.png".
    for (const auto& searchPath : searchPaths_) {
        const std::string base = isAbsolutePath(searchPath) ? searchPath : resourceRoot_ + searchPath;
        const std::string candidate = base + filename;
        if (isRegularFile(candidate)) return candidate;
    }
    const std::string candidate = resourceRoot_ + filename;
    if (isRegularFile(candidate)) return candidate;
    // System files come last and match by exact name, so a resource of the same name hides them.
    if (const auto system = systemFiles_.find(filename);
        system != systemFiles_.end() && isRegularFile(system->second))
        return system->second;
    return std::string();
}

bool FileUtils::isFileExist(const std::string& filename) const
{
    const std::string path = fullPathForFilename(filename);
    return !path.empty() && isRegularFile(path);
}

FileRead FileUtils::readFile(const std::string& filename, std::string& out, std::size_t limit) const
{
    out.clear();
    // A name found nowhere is missing; an absolute path is looked at whatever it is.
    const std::string path = isAbsolutePath(filename) ? filename : fullPathForFilename(filename);
    // A default `FileRead` has the status MISSING.
    if (path.empty()) return FileRead{};
    return readRegularFile(path, limit, out);
}

bool FileUtils::readWholeFile(const std::string& filename, std::string& out) const
{
    const FileRead read = readFile(filename, out, kResourceFileLimit);
    // A missing file is not logged here, as `unreadable` excludes it.
    if (read.unreadable()) log("FileUtils: cannot read %s: %s", filename.c_str(), read.reason().c_str());
    return read.ok();
}

std::string FileUtils::getStringFromFile(const std::string& filename) const
{
    // An empty result can mean an empty file or a failed read; `readFile` tells them apart.
    std::string content;
    readWholeFile(filename, content);
    return content;
}

std::vector<unsigned char> FileUtils::getDataFromFile(const std::string& filename) const
{
    std::string content;
    readWholeFile(filename, content);
    return std::vector<unsigned char>(content.begin(), content.end());
}

std::string FileUtils::getWritablePath() const
{
    return writablePath_;
}

void FileUtils::setWritablePath(const std::string& directory)
{
    writablePath_ = asDirectory(directory);
    // With an empty path there is no directory to create. If creation fails below, the path stays
    // set.
    if (writablePath_.empty()) return;
    std::error_code error;
    std::filesystem::create_directories(writablePath_, error);
    if (error)
        log("FileUtils: cannot create the writable directory %s: %s", writablePath_.c_str(),
            error.message().c_str());
}

bool FileUtils::writeStringToFile(const std::string& content, const std::string& path) const
{
    // The path is not joined to the writable path, so callers do that themselves.
    return writeFileAtomically(path, content.data(), content.size());
}

bool FileUtils::writeDataToFile(const std::vector<unsigned char>& data, const std::string& path) const
{
    return writeFileAtomically(path, data.data(), data.size());
}

ValueMap FileUtils::getValueMapFromFile(const std::string& filename) const
{
    std::string text;
    if (!readWholeFile(filename, text)) {
        log("FileUtils: cannot read the property list %s", filename.c_str());
        return ValueMap();
    }
    Value root;
    std::string error;
    if (!parsePropertyList(text.data(), text.size(), root, error)) {
        log("FileUtils: malformed property list %s: %s", filename.c_str(), error.c_str());
        return ValueMap();
    }
    // A list or a single value can be a well-formed root too, but it has no keys to return.
    if (root.getType() != Value::Type::MAP) {
        log("FileUtils: the property list %s does not hold a dictionary", filename.c_str());
        return ValueMap();
    }
    // `root` is local and about to end, so its map can be moved out.
    return std::move(root.asValueMap());
}

}  // namespace engine
