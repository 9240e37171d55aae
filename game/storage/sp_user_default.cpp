/*
 * Stores typed settings as enciphered text. A setter turns its value into text, and writeText
 * enciphers both name and value. A getter goes through readText: an empty result makes it report
 * false, write the default back and return it, while other text is reported as true and parsed.
 * The same key must encipher alike every time, because an entry is found again only by its
 * enciphered name.
 */
#include "game/storage/sp_user_default.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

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
    // Large enough for the longest finite float: a sign, 39 digits, the point and six decimals
    // come to 47 characters.
    char text[64];
    // 1.5 is kept as 1.500000; what lies beyond the sixth decimal is rounded away.
    std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
    return text;
}
std::string textOf(bool value)
{
    return value ? "1" : "0";
}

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
    // "12abc" gives 12, and a text that does not start with a number gives 0.
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value < INT_MIN) return INT_MIN;
    if (value > INT_MAX) return INT_MAX;
    return static_cast<int>(value);
}

float leadingReal(const std::string& text)
{
    const double value = std::strtod(text.c_str(), nullptr);
    if (std::isnan(value)) return static_cast<float>(value);
    // Converting a double beyond float's range is undefined, so such values are turned into
    // infinities by hand: 1e39 reads as infinity.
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

std::string SPUserDefault::readText(const char* key, const std::string& defaultText)
{
    // The default goes in enciphered so that whatever comes back, stored or default, is deciphered
    // the same way; a non-empty default handed back therefore counts as found.
    const std::string stored = engine::UserDefault::getInstance().getStringForKey(
        entryName(key).c_str(), SPEncryption::encryptString(defaultText));
    return SPEncryption::decryptString(stored);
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
    const std::string text = readText(key, textOf(defaultValue));
    if (text.empty()) {
        answer(callback, false);
        setBoolForKey(key, defaultValue);
        return defaultValue;
    }
    answer(callback, true);
    // Only the exact text written for true counts; "true" or "2" reads as false.
    return text == "1";
}

int SPUserDefault::getIntegerForKey(const char* key, int defaultValue, const Callback& callback)
{
    const std::string text = readText(key, textOf(defaultValue));
    if (text.empty()) {
        answer(callback, false);
        setIntegerForKey(key, defaultValue);
        return defaultValue;
    }
    answer(callback, true);
    return leadingInteger(text);
}

float SPUserDefault::getFloatForKey(const char* key, float defaultValue, const Callback& callback)
{
    const std::string text = readText(key, textOf(defaultValue));
    if (text.empty()) {
        answer(callback, false);
        setFloatForKey(key, defaultValue);
        return defaultValue;
    }
    answer(callback, true);
    return leadingReal(text);
}

std::string SPUserDefault::getStringForKey(const char* key, const std::string& defaultValue,
                                           const Callback& callback)
{
    const std::string text = readText(key, defaultValue);
    // An empty string stored on purpose cannot be told from an invalid entry, so it too reads as
    // the default.
    if (text.empty()) {
        answer(callback, false);
        setStringForKey(key, defaultValue);
        return defaultValue;
    }
    answer(callback, true);
    return text;
}
