/*
 * Stores each typed setting as enciphered text under an enciphered name and turns it back on
 * reading. The typed setters convert their value to text and pass it to writeText; the typed
 * getters do the same with their default, pass it to readText, and parse what comes back. A get
 * can therefore also write: when no usable text is found, readText puts the default into the
 * store. Damaged entries are reported before that write, so that the copy kept aside still holds
 * the old contents.
 */
#include "game/storage/sp_user_default.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "engine/base/log.h"
#include "engine/io/damaged_copy.h"
#include "engine/io/user_default.h"
#include "game/storage/sp_encryption.h"

std::shared_ptr<SPUserDefault> SPUserDefault::_spUserDefaultInstance;

namespace {

// The texts of stored numbers: "%d" for whole numbers and bools, "%f" (six decimals) for floats.
std::string textOf(int value)
{
    return std::to_string(value);
}
std::string textOf(float value)
{
    // The longest finite float takes 48 bytes: a sign, 39 digits, the point, six decimals and the
    // closing zero. Values below the sixth decimal are lost, so 0.0000001 is stored as "0.000000"
    // and reads back as 0.
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
    return text;
}
std::string textOf(bool value)
{
    return value ? "1" : "0";
}

// Reads, writes and removals must all build the name here, or they would miss each other's
// entries. A null key counts as the empty name.
std::string entryName(const char* key)
{
    return SPEncryption::encryptString(key ? key : "");
}

void answer(const SPUserDefault::Callback& callback, bool found)
{
    if (callback) callback(found);
}

// The leading whole number of a text, as atoi reads it, saturated at int's
// ends instead of running into undefined behaviour.
int leadingInteger(const std::string& text)
{
    // "12abc" gives 12, and a text with no leading number gives 0. Where long is as narrow as int,
    // strtol has already saturated and the two checks change nothing.
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value < INT_MIN) return INT_MIN;
    if (value > INT_MAX) return INT_MAX;
    return static_cast<int>(value);
}

float leadingReal(const std::string& text)
{
    // The range is checked while the value is still a double, because converting one that float
    // cannot hold is undefined. "1e39" thus becomes infinity.
    const double value = std::strtod(text.c_str(), nullptr);
    if (std::isnan(value)) return static_cast<float>(value);
    if (value > static_cast<double>(std::numeric_limits<float>::max())) return HUGE_VALF;
    if (value < -static_cast<double>(std::numeric_limits<float>::max())) return -HUGE_VALF;
    return static_cast<float>(value);
}

}  // namespace

std::shared_ptr<SPUserDefault> SPUserDefault::getInstance()
{
    if (!_spUserDefaultInstance) _spUserDefaultInstance.reset(new SPUserDefault());
    return _spUserDefaultInstance;
}

void SPUserDefault::writeText(const char* key, const std::string& text)
{
    engine::UserDefault::getInstance().setStringForKey(entryName(key).c_str(),
                                                       SPEncryption::encryptString(text));
}

std::optional<std::string> SPUserDefault::readText(const char* key, const std::string& defaultText,
                                                   const Callback& callback)
{
    const engine::UserDefault& store = engine::UserDefault::getInstance();
    const std::string name = entryName(key);
    // An absent entry yields the enciphered default, which deciphers like a stored value: the
    // callback then hears true and nothing is written. The hasKey test below keeps that default
    // from being judged as damage.
    const std::string stored = store.getStringForKey(name.c_str(), SPEncryption::encryptString(defaultText));
    // An empty entry is a string stored empty, not damage.
    const bool damaged =
        !stored.empty() && store.hasKey(name.c_str()) && !SPEncryption::isEncipheredText(stored);
    if (damaged) reportDamage(key);
    std::string text = damaged ? std::string() : SPEncryption::decryptString(stored);
    if (text.empty()) {
        // The callback runs before the default is written, so a value it sets under the same key
        // is overwritten. An entry that deciphers to an empty text also ends here.
        answer(callback, false);
        writeText(key, defaultText);
        return std::nullopt;
    }
    answer(callback, true);
    return text;
}

void SPUserDefault::reportDamage(const char* key)
{
    engine::UserDefault& store = engine::UserDefault::getInstance();
    const std::string& path = store.getFilePath();
    const std::string copy = engine::damagedCopyPath(path);
    const char* name = key ? key : "";
    std::string why;
    // keepDamagedCopy does the copying; the cases only choose the log line, and reading goes on
    // with the default after each of them.
    switch (store.keepDamagedCopy(why)) {
        case engine::UserDefault::DamagedCopy::KEPT:
            engine::log(
                "settings: \"%s\" in %s cannot be read back; it starts again from its default, and "
                "the file as it was is kept in %s",
                name, path.c_str(), copy.c_str());
            break;
        case engine::UserDefault::DamagedCopy::NOTHING_LOADED:
            engine::log("settings: \"%s\" cannot be read back; it starts again from its default", name);
            break;
        case engine::UserDefault::DamagedCopy::FAILED:
            engine::log(
                "settings: \"%s\" in %s cannot be read back, and no copy of the file could be kept "
                "in %s (%s); it is left as it is and not written this run",
                name, path.c_str(), copy.c_str(), why.c_str());
            break;
    }
}

void SPUserDefault::setBoolForKey(const char* key, bool value)
{
    writeText(key, textOf(value));
}

void SPUserDefault::setIntegerForKey(const char* key, int value)
{
    writeText(key, textOf(value));
}

void SPUserDefault::setFloatForKey(const char* key, float value)
{
    writeText(key, textOf(value));
}

void SPUserDefault::setStringForKey(const char* key, const std::string& value)
{
    writeText(key, value);
}

void SPUserDefault::removeValue(const char* key)
{
    engine::UserDefault::getInstance().deleteValueForKey(entryName(key).c_str());
}

bool SPUserDefault::getBoolForKey(const char* key, bool defaultValue, const Callback& callback)
{
    const std::optional<std::string> text = readText(key, textOf(defaultValue), callback);
    // Only the exact text "1" is true; any other non-empty text, even "true", reads as false
    // rather than as the default.
    return text ? *text == "1" : defaultValue;
}

int SPUserDefault::getIntegerForKey(const char* key, int defaultValue, const Callback& callback)
{
    const std::optional<std::string> text = readText(key, textOf(defaultValue), callback);
    return text ? leadingInteger(*text) : defaultValue;
}

float SPUserDefault::getFloatForKey(const char* key, float defaultValue, const Callback& callback)
{
    // A default that comes back through the text path is rounded to six decimals, while the
    // fallback in the next line returns it unchanged.
    const std::optional<std::string> text = readText(key, textOf(defaultValue), callback);
    return text ? leadingReal(*text) : defaultValue;
}

std::string SPUserDefault::getStringForKey(const char* key, const std::string& defaultValue,
                                           const Callback& callback)
{
    return readText(key, defaultValue, callback).value_or(defaultValue);
}
