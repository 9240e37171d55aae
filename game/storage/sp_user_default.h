#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

// The game's typed settings: gems, best score, launch counter, chosen skin,
// timer readings and a few flags. Every entry lives in the engine's key-value
// store with both its name and its value enciphered (SPEncryption), so the
// store never holds a setting in plain text. A value that no longer deciphers
// (edited, or damaged on the disk) reads as the caller's default, which is
// written back in its place: one log line names the setting, and the settings
// file as it was read is first kept beside it (engine::damagedCopyPath).
class SPUserDefault {
public:
    // Hears, once per get, whether a stored text was found (true) or the
    // default had to be substituted and written back (false).
    using Callback = std::function<void(bool)>;

    static std::shared_ptr<SPUserDefault> getInstance();

    void setBoolForKey(const char* key, bool value);
    void setIntegerForKey(const char* key, int value);
    void setFloatForKey(const char* key, float value);
    void setStringForKey(const char* key, const std::string& value);
    void removeValue(const char* key);

    bool getBoolForKey(const char* key, bool defaultValue, const Callback& callback = Callback());
    int getIntegerForKey(const char* key, int defaultValue, const Callback& callback = Callback());
    float getFloatForKey(const char* key, float defaultValue, const Callback& callback = Callback());
    std::string getStringForKey(const char* key, const std::string& defaultValue,
                                const Callback& callback = Callback());

    SPUserDefault(const SPUserDefault&) = delete;
    SPUserDefault& operator=(const SPUserDefault&) = delete;

private:
    SPUserDefault() = default;

    // The deciphered text under `key`, asking the engine with `defaultText`
    // (enciphered) for an absent entry. When nothing valid is there the callback
    // hears false, `defaultText` is written back and nothing is returned.
    std::optional<std::string> readText(const char* key, const std::string& defaultText,
                                        const Callback& callback);
    void writeText(const char* key, const std::string& text);
    // Names the setting whose stored text is unreadable and keeps the file aside.
    static void reportDamage(const char* key);

    static std::shared_ptr<SPUserDefault> _spUserDefaultInstance;
};
