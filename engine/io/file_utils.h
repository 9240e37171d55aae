#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/io/file_read.h"
#include "engine/io/value.h"

namespace engine {

// Where the program finds its resources and keeps its own files. Resources are
// looked up by name in the search paths, in order, and then at the resource
// root; the writable directory holds everything the program writes.
class FileUtils {
public:
    static FileUtils& getInstance();
    // Forgets every setting; the next getInstance() starts afresh (tests).
    static void destroyInstance();

    // The directory resource names are relative to. Relative search paths are
    // taken relative to it as well.
    void setResourceRoot(const std::string& directory);
    const std::string& getResourceRoot() const { return resourceRoot_; }
    void addSearchPath(const std::string& path, bool front = false);
    void setSearchPaths(const std::vector<std::string>& paths);
    // The search paths as given, each ending in '/'.
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }
    // A resource the system keeps outside the resources (a font of a font package):
    // `name`, when neither a search path nor the resource root holds it, is the file
    // at `path`. A later call for the same name replaces the path.
    void addSystemFile(const std::string& name, const std::string& path);

    // The file a resource name stands for: the first search path holding it,
    // else the resource root, else the system's file for it. An absolute path is returned as it is; a name
    // found nowhere gives the empty string.
    std::string fullPathForFilename(const std::string& filename) const;
    bool isFileExist(const std::string& filename) const;
    bool isAbsolutePath(const std::string& path) const { return !path.empty() && path[0] == '/'; }

    // Whole-file reads; a missing or unreadable file reads as empty. Only regular
    // files of at most kResourceFileLimit bytes are read; anything else is refused
    // with one log line naming it.
    std::string getStringFromFile(const std::string& filename) const;
    std::vector<unsigned char> getDataFromFile(const std::string& filename) const;
    // A whole-file read that tells why it gave nothing, for files whose absence
    // and whose unreadability mean different things (the program's own data).
    // An absolute path is read as it stands; a name is looked up as above.
    FileRead readFile(const std::string& filename, std::string& out, std::size_t limit) const;

    // The largest resource (picture, sound, skeleton, shape file) read whole.
    static constexpr std::size_t kResourceFileLimit = 64u << 20;

    // The directory for the program's own files, always ending in '/'. It is
    // created when it is set and does not exist yet.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& directory);

    // Replace the file at `path` (absolute, or relative to the working
    // directory) in one step: a reader finds the old or the new content, never
    // a mixture, even if the program dies while writing. False on failure.
    bool writeStringToFile(const std::string& content, const std::string& path) const;
    bool writeDataToFile(const std::vector<unsigned char>& data, const std::string& path) const;

    // An XML property list whose root is a dictionary. A missing or malformed
    // file gives an empty map and one log line naming the file.
    ValueMap getValueMapFromFile(const std::string& filename) const;

private:
    FileUtils();

    static std::string asDirectory(const std::string& path);
    bool readWholeFile(const std::string& filename, std::string& out) const;

    std::string resourceRoot_;
    std::vector<std::string> searchPaths_;
    std::map<std::string, std::string> systemFiles_;
    std::string writablePath_;
};

}  // namespace engine
