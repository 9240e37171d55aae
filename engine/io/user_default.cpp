/*
 * Keeps a key-value store of strings in memory, backed by one XML file in the writable directory.
 * The first getInstance() loads the file; typed getters parse the stored text on each call, and
 * setters format their value and pass it to store(), which marks the store dirty only on a real
 * change. flush() writes the whole store, while flushIfDirty(), run at exit and on destruction,
 * does so only when there are changes. A file that could not be read, or a damaged one that could
 * not be copied aside, sets kept_, and flush() then leaves it alone.
 */
#include "engine/io/user_default.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <pugixml.hpp>
#include <sstream>

#include "engine/base/log.h"
#include "engine/io/atomic_file.h"
#include "engine/io/damaged_copy.h"
#include "engine/io/file_read.h"
#include "engine/io/file_utils.h"
#include "engine/io/save_outcomes.h"

namespace engine {

namespace {

std::unique_ptr<UserDefault>& instanceSlot()
{
    static std::unique_ptr<UserDefault> instance;
    return instance;
}

void flushAtExit()
{
    UserDefault::flushInstanceIfDirty();
}

void registerExitFlushOnce()
{
    static bool registered = false;
    if (registered) return;
    registered = true;
    // Exit handlers run in reverse order of registration, interleaved with the
    // destruction of statics: touching the log first makes sure its state
    // outlives the exit flush, which may have a failure to report.
    setLogHandler(setLogHandler(nullptr));
    std::atexit(flushAtExit);
}

}  // namespace

UserDefault& UserDefault::getInstance()
{
    auto& slot = instanceSlot();
    if (!slot) {
        // instanceSlot() has already built its static by now, so the exit handler registered here
        // runs before that static is destroyed and still finds the store.
        registerExitFlushOnce();
        slot.reset(new UserDefault(FileUtils::getInstance().getWritablePath() + fileName()));
    }
    return *slot;
}

void UserDefault::destroyInstance()
{
    instanceSlot().reset();
}

void UserDefault::flushInstanceIfDirty()
{
    // Looks at the slot directly, so a flush at exit never creates a store just to find it clean.
    if (auto& slot = instanceSlot()) slot->flushIfDirty();
}

UserDefault::UserDefault(std::string path) : path_(std::move(path))
{
    load();
}

UserDefault::~UserDefault()
{
    flushIfDirty();
}

// Ends in one of four states: no file (empty and writable), unreadable (empty, kept_ set), sound
// (entries_ filled, the text held in loaded_), or damaged (empty, and writable only if the old
// content was empty or has been copied aside).
void UserDefault::load()
{
    entries_.clear();
    loaded_.clear();
    loadedKept_ = false;
    kept_ = false;
    std::string text;
    const FileRead read = readRegularFile(path_, kDataFileLimit, text);
    if (read.missing()) return;
    if (read.unreadable()) {
        // Not damage: the best score and the gems may be in there. The file stays
        // as it is and the run plays on with the values it sets in memory.
        log("UserDefault: cannot read %s (%s); it is kept as it is and not written this run", path_.c_str(),
            read.reason().c_str());
        kept_ = true;
        return;
    }

    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size());
    // Anything but a complete store of our own form counts as damage: the
    // file is then ignored as a whole and rewritten at the next flush.
    std::string damage;
    if (!parsed) {
        damage = parsed.description();
    } else if (std::strcmp(document.document_element().name(), "userDefault") != 0) {
        damage = "not a key-value store";
    } else {
        for (const pugi::xml_node& entry : document.document_element().children()) {
            // Comments and other non-element nodes are passed over rather than taken for damage.
            if (entry.type() != pugi::node_element) continue;
            const pugi::xml_attribute key = entry.attribute("key");
            const pugi::xml_attribute value = entry.attribute("value");
            if (std::strcmp(entry.name(), "entry") != 0 || !key || !value) {
                damage = "unexpected element";
                break;
            }
            // If a key occurs twice, the later entry wins.
            entries_[key.value()] = value.value();
        }
    }
    if (damage.empty()) {
        loaded_ = std::move(text);
        return;
    }
    // Entries read before the damage was met are dropped as well, so a run never starts with half
    // a store.
    entries_.clear();
    std::string why;
    if (text.empty()) {
        log("UserDefault: %s is damaged (%s); starting with an empty store", path_.c_str(), damage.c_str());
    } else if (engine::keepDamagedCopy(path_, text, why)) {
        log("UserDefault: %s is damaged (%s); its content is kept in %s, starting with an empty store",
            path_.c_str(), damage.c_str(), damagedCopyPath(path_).c_str());
    } else {
        log("UserDefault: %s is damaged (%s), and no copy of it could be kept in %s (%s); it is left as it "
            "is and not written this run",
            path_.c_str(), damage.c_str(), damagedCopyPath(path_).c_str(), why.c_str());
        kept_ = true;
    }
}

// Copies aside the text that load() accepted, not the file as it is now. The first success is
// remembered and the text freed, so later calls answer KEPT without writing again. On failure
// kept_ is set, which stops flush() from replacing the only copy.
UserDefault::DamagedCopy UserDefault::keepDamagedCopy(std::string& why)
{
    if (loadedKept_) return DamagedCopy::KEPT;
    if (loaded_.empty()) return DamagedCopy::NOTHING_LOADED;
    if (!engine::keepDamagedCopy(path_, loaded_, why)) {
        kept_ = true;
        return DamagedCopy::FAILED;
    }
    loadedKept_ = true;
    loaded_.clear();
    loaded_.shrink_to_fit();
    return DamagedCopy::KEPT;
}

// The pointer refers to the stored string itself and holds only until that entry is changed or
// removed. A null key counts as absent.
const std::string* UserDefault::find(const char* key) const
{
    if (!key) return nullptr;
    const auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : &it->second;
}

void UserDefault::store(const char* key, std::string text)
{
    if (!key) return;
    // `text` is passed as an lvalue so that it is still intact for the comparison and the move
    // below when the key already exists.
    auto [it, inserted] = entries_.try_emplace(key, text);
    if (!inserted) {
        if (it->second == text) return;
        it->second = std::move(text);
    }
    dirty_ = true;
}

bool UserDefault::getBoolForKey(const char* key, bool defaultValue) const
{
    const std::string* text = find(key);
    if (!text) return defaultValue;
    // Only these two spellings are true; "TRUE" or "yes" reads as false, not as the default.
    return *text == "true" || *text == "1";
}

// The default is for a missing key only. Text is read as far as it is a number: "12abc" gives 12
// and "abc" gives 0. Values beyond an int are clamped, so with a 32-bit int "3000000000" gives
// 2147483647.
int UserDefault::getIntegerForKey(const char* key, int defaultValue) const
{
    const std::string* text = find(key);
    if (!text) return defaultValue;
    const long long v = std::strtoll(text->c_str(), nullptr, 10);
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(v);
}

float UserDefault::getFloatForKey(const char* key, float defaultValue) const
{
    const std::string* text = find(key);
    if (!text) return defaultValue;
    const char* end = text->data() + text->size();
    float exact = 0.f;
    // from_chars ignores the locale, so the decimal separator is a point everywhere. It skips no
    // leading space: "1.5x" gives 1.5, but " 1.5" gives 0.
    const auto direct = std::from_chars(text->data(), end, exact);
    if (direct.ec == std::errc()) return exact;
    if (direct.ec != std::errc::result_out_of_range) return 0.f;
    // Beyond a float's range a reading saturates to infinity (and below it to zero).
    double v = 0.0;
    // Read again as a double to learn which way the value went out of range: "1e39" is above the
    // largest float and gives infinity, "1e-50" becomes 0 in the final cast.
    if (std::from_chars(text->data(), end, v).ec != std::errc()) return 0.f;
    if (v > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
    if (v < std::numeric_limits<float>::lowest()) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(v);
}

std::string UserDefault::getStringForKey(const char* key, const std::string& defaultValue) const
{
    const std::string* text = find(key);
    return text ? *text : defaultValue;
}

void UserDefault::setBoolForKey(const char* key, bool value)
{
    store(key, value ? "true" : "false");
}

void UserDefault::setIntegerForKey(const char* key, int value)
{
    store(key, std::to_string(value));
}

void UserDefault::setFloatForKey(const char* key, float value)
{
    // The shortest text that reads back as exactly this float, whatever the locale.
    char buffer[32];
    // 32 characters are more than the shortest form of any float needs, so the conversion cannot
    // run out of room. 0.1f is stored as "0.1".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    store(key, std::string(buffer, result.ptr));
}

void UserDefault::setStringForKey(const char* key, const std::string& value)
{
    // Going through c_str() cuts the value at its first zero byte, just as the attribute written
    // by flush() would, so memory and file agree.
    store(key, value.c_str());
}

void UserDefault::deleteValueForKey(const char* key)
{
    if (key && entries_.erase(key) > 0) dirty_ = true;
}

bool UserDefault::hasKey(const char* key) const
{
    return find(key) != nullptr;
}

std::vector<std::string> UserDefault::getKeys() const
{
    std::vector<std::string> keys;
    keys.reserve(entries_.size());
    for (const auto& entry : entries_) keys.push_back(entry.first);
    return keys;
}

// Returns true only when the file has been written. Each failure is recorded in SaveOutcomes, but
// only the first in a row is logged, lastWriteFailed_ being cleared by the next success.
bool UserDefault::flush()
{
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("userDefault");
    for (const auto& [key, value] : entries_) {
        pugi::xml_node entry = root.append_child("entry");
        entry.append_attribute("key") = key.c_str();
        entry.append_attribute("value") = value.c_str();
    }
    std::ostringstream text;
    document.save(text, "    ", pugi::format_default, pugi::encoding_utf8);
    const std::string content = text.str();

    if (kept_) {
        // Writing would replace a store that could not be read, and with it the
        // values it holds; they are worth more than this run's changes.
        if (!lastWriteFailed_)
            log("UserDefault: not writing %s: it could not be read at start", path_.c_str());
        lastWriteFailed_ = true;
        // Cleared although nothing was written, so flushIfDirty() does not retry a write that is
        // ruled out; the next change sets it again.
        dirty_ = false;
        SaveOutcomes::failed(path_, "it could not be read at start, so it was not replaced");
        return false;
    }
    if (!writeFileAtomically(path_, content.data(), content.size())) {
        // errno is read at once, before logging or another call can overwrite it.
        const std::string reason = std::strerror(errno);
        if (!lastWriteFailed_)
            log("UserDefault: cannot write %s: %s; keeping the values in memory", path_.c_str(),
                reason.c_str());
        lastWriteFailed_ = true;
        // Set even if flush() was called on a clean store, so the next flushIfDirty() tries again.
        dirty_ = true;
        SaveOutcomes::failed(path_, reason);
        return false;
    }
    lastWriteFailed_ = false;
    dirty_ = false;
    SaveOutcomes::succeeded(path_);
    return true;
}

void UserDefault::flushIfDirty()
{
    if (dirty_) flush();
}

}  // namespace engine
