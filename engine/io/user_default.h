#pragma once

#include <map>
#include <string>
#include <vector>

namespace engine {

// The engine's plain key-value store: named bool, int, float and string
// entries kept in one file in the writable directory. Changes are held in
// memory and written (atomically: the file always holds a complete store) at
// flush(), at the end of every frame that changed something, and at exit.
class UserDefault {
public:
    // The store of the current writable directory, loaded on first use.
    static UserDefault& getInstance();
    // Writes pending changes and drops the store; the next getInstance() loads
    // the file again, from the writable directory current at that time.
    static void destroyInstance();
    // The frame loop's end-of-frame write: flushes the loaded store if it has
    // unwritten changes, and loads nothing when no store is in use.
    static void flushInstanceIfDirty();
    // The store file's name inside the writable directory.
    static const char* fileName() { return "UserDefault.xml"; }

    bool getBoolForKey(const char* key, bool defaultValue = false) const;
    int getIntegerForKey(const char* key, int defaultValue = 0) const;
    float getFloatForKey(const char* key, float defaultValue = 0.f) const;
    std::string getStringForKey(const char* key, const std::string& defaultValue = std::string()) const;

    void setBoolForKey(const char* key, bool value);
    void setIntegerForKey(const char* key, int value);
    void setFloatForKey(const char* key, float value);
    // Entries are C strings: a value ends at its first zero byte.
    void setStringForKey(const char* key, const std::string& value);

    void deleteValueForKey(const char* key);
    bool hasKey(const char* key) const;
    // Every entry name, in sorted order.
    std::vector<std::string> getKeys() const;

    // Writes the store now. False when the file could not be written; the
    // values stay in memory and the next flush tries again. A store whose file
    // was there but could not be read is never written: see isKeptAsItIs().
    bool flush();
    // Writes the store if anything changed since the last write; the frame
    // loop calls it once at the end of every frame.
    void flushIfDirty();
    bool isDirty() const { return dirty_; }
    const std::string& getFilePath() const { return path_; }
    // The file could not be read (or, damaged, be kept aside) at load: it is left
    // as it is for the whole run, and the values live in memory only.
    bool isKeptAsItIs() const { return kept_; }

    // An entry turned out unreadable to whoever owns it: the file as it was loaded
    // is kept beside it (damagedCopyPath) before a flush can replace it, once per
    // load. FAILED, with `why`, when no copy could be kept: the file is then left as
    // it is for the rest of the run (isKeptAsItIs()). NOTHING_LOADED when no file was
    // read, so the damage cannot have come from one.
    enum class DamagedCopy { KEPT, NOTHING_LOADED, FAILED };
    DamagedCopy keepDamagedCopy(std::string& why);

    ~UserDefault();
    UserDefault(const UserDefault&) = delete;
    UserDefault& operator=(const UserDefault&) = delete;

private:
    explicit UserDefault(std::string path);
    void load();
    void store(const char* key, std::string text);
    const std::string* find(const char* key) const;

    std::string path_;
    std::map<std::string, std::string> entries_;
    // The file's bytes as loaded, until a damaged entry has them kept aside.
    std::string loaded_;
    bool loadedKept_ = false;
    bool dirty_ = false;
    bool kept_ = false;
    // One log line per run of failed writes, not one per frame.
    bool lastWriteFailed_ = false;
};

}  // namespace engine
