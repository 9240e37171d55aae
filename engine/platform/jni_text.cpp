/*
 * Converts text between UTF-8 bytes and UTF-16 units, replacing bad parts with U+FFFD instead of
 * failing. Decoding picks the sequence length and the range of the second byte from the lead byte,
 * then gathers six bits from each later byte. Encoding joins surrogate pairs into one code point
 * and writes it through appendUtf8. No state is kept between calls.
 */
#include "engine/platform/jni_text.h"

namespace engine::jni {

namespace {
constexpr char16_t kReplacement = 0xFFFD;

bool inRange(unsigned char byte, unsigned char low, unsigned char high)
{
    return byte >= low && byte <= high;
}

void appendUtf8(std::string& out, char32_t c)
{
    // Picks one to four bytes by the size of the value. U+20AC takes three: 0xE2, 0x82, 0xAC.
    // Surrogates are not checked here, so the caller has to replace them first.
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}
}  // namespace

std::u16string utf16FromUtf8(std::string_view bytes)
{
    std::u16string out;
    // One unit per byte is always enough: sequences of one to three bytes give one unit, four
    // bytes give two, and a bad part uses up at least one byte.
    out.reserve(bytes.size());
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    while (i < n) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            out += static_cast<char16_t>(lead);
            ++i;
            continue;
        }
        // The allowed range of the second byte rules out overlong forms,
        // surrogates and values past U+10FFFF; later bytes are plain continuations.
        int length = 0;
        unsigned char low = 0x80, high = 0xBF;
        char32_t code = 0;
        // C0 and C1 could only start overlong forms and F5 upwards would pass U+10FFFF, so they
        // fall to the last branch together with stray continuation bytes.
        if (inRange(lead, 0xC2, 0xDF)) {
            length = 2;
            code = lead & 0x1F;
        } else if (inRange(lead, 0xE0, 0xEF)) {
            length = 3;
            code = lead & 0x0F;
            if (lead == 0xE0) low = 0xA0;
            // ED A0 80 would spell the surrogate U+D800. A0 is above 0x9F, so ED is replaced
            // alone, then A0 and 80 as stray bytes: three U+FFFD in all.
            if (lead == 0xED) high = 0x9F;
        } else if (inRange(lead, 0xF0, 0xF4)) {
            length = 4;
            code = lead & 0x07;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            out += kReplacement;
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        bool complete = true;
        for (int k = 1; k < length; ++k, ++j) {
            // The zero only avoids reading past the end; the test of j below is what ends a
            // sequence cut short.
            const unsigned char byte = j < n ? static_cast<unsigned char>(bytes[j]) : 0;
            if (j >= n || !inRange(byte, k == 1 ? low : 0x80, k == 1 ? high : 0xBF)) {
                complete = false;
                break;
            }
            code = (code << 6) | (byte & 0x3F);
        }
        if (!complete) {
            // The bytes read so far are the bad part; the byte that broke it starts afresh.
            out += kReplacement;
            // j is at least i + 1, so the loop moves on. E2 82 41 gives one U+FFFD, then the
            // letter A.
            i = j;
            continue;
        }
        if (code >= 0x10000) {
            // U+1F600 less 0x10000 is 0xF600; its upper ten bits, 0x3D, give D83D and its lower
            // ten, 0x200, give DE00.
            code -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (code >> 10));
            out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        } else {
            out += static_cast<char16_t>(code);
        }
        i = j;
    }
    return out;
}

std::string utf8FromUtf16(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        // The bound is tested before the next unit is read, so a high surrogate at the very end
        // counts as a lone one.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            const char32_t c =
                0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            appendUtf8(out, c);
            // The low half was used up with the high one.
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

}  // namespace engine::jni
