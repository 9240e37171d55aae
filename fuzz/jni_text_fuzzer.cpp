// Text across the JNI boundary, without a JVM: the conversions the bridge makes between
// our UTF-8 bytes and Java's UTF-16. Any bytes become well-formed UTF-16, and back the
// very same bytes exactly when they were UTF-8; any UTF-16 becomes UTF-8, and back the
// same text with each lone surrogate as U+FFFD.
#include <cstring>
#include <string>

#include "engine/platform/jni_text.h"
#include "fuzz/support/fuzz_support.h"

namespace {

using engine::jni::utf16FromUtf8;
using engine::jni::utf8FromUtf16;
using prismo::fuzz::require;

// Whether `bytes` is UTF-8: each sequence decoded whole, then held to the shortest
// form of its code point, outside the surrogates and at most U+10FFFF.
bool isUtf8(const std::string& bytes)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        std::size_t length = lead < 0x80           ? 1
                             : (lead >> 5) == 0x6  ? 2
                             : (lead >> 4) == 0xE  ? 3
                             : (lead >> 3) == 0x1E ? 4
                                                   : 0;
        if (length == 0 || i + length > bytes.size()) return false;
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        const char32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < shortest[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return false;
        i += length;
    }
    return true;
}

bool isHigh(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool isLow(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// `text` with each surrogate that is not half of a pair replaced by U+FFFD.
std::u16string wellFormed(const std::u16string& text)
{
    std::u16string out = text;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (isHigh(out[i]) && i + 1 < out.size() && isLow(out[i + 1])) {
            ++i;
        } else if (isHigh(out[i]) || isLow(out[i])) {
            out[i] = 0xFFFD;
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The input as bytes from our side.
    const std::string bytes = prismo::fuzz::text(data, size);
    const std::u16string text = utf16FromUtf8(bytes);
    require(text.size() <= bytes.size(), "UTF-16 longer in units than its UTF-8 in bytes");
    require(wellFormed(text) == text, "a lone surrogate reached Java");
    const std::string back = utf8FromUtf16(text);
    require(isUtf8(back), "text from Java is not UTF-8");
    require((back == bytes) == isUtf8(bytes),
            "UTF-8 did not come back the same, or damage came back unmarked");
    require(utf16FromUtf8(back) == text, "converted text converts differently again");

    // The input as UTF-16 units from Java's side.
    std::u16string units(size / 2, u'\0');
    if (!units.empty()) std::memcpy(units.data(), data, units.size() * sizeof(char16_t));
    const std::string fromJava = utf8FromUtf16(units);
    require(isUtf8(fromJava), "text from Java is not UTF-8");
    require(fromJava.size() <= 3 * units.size(), "UTF-8 over three bytes a unit");
    require(utf16FromUtf8(fromJava) == wellFormed(units), "text from Java did not come back the same");
    return 0;
}
