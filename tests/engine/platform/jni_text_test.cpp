/*
 * Checks the two conversions between UTF-8 and UTF-16 with tables of input and expected output.
 * Malformed input never fails a call: each bad piece becomes U+FFFD and the text after it is kept.
 */
#include "engine/platform/jni_text.h"

#include <gtest/gtest.h>

#include <string>

using engine::jni::utf16FromUtf8;
using engine::jni::utf8FromUtf16;

TEST(JniTextTest, Utf8BecomesUtf16WithEveryBadSequenceReplaced)
{
    struct Case {
        std::string bytes;
        std::u16string text;
        const char* what;
    };
    // The number of replacements matters. A valid beginning cut short counts once, so E2 9C gives
    // one U+FFFD. Where the second byte cannot follow the first, each byte counts: A0 may not
    // follow ED, so ED A0 80 gives three.
    const Case cases[] = {
        {"", u"", "empty"},
        {"Prismo", u"Prismo", "ascii"},
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3), "a NUL byte is a character"},
        {"\xC3\xA9\xE2\x9C\x93", u"\u00e9\u2713", "two and three bytes"},
        {"\xF0\x9F\x8E\xB1", u"\U0001F3B1", "four bytes give a surrogate pair"},
        {"\xF4\x8F\xBF\xBF", u"\U0010FFFF", "the last code point"},
        {"\x80x", u"\ufffdx", "stray continuation"},
        {"\xC0\xAF", u"\ufffd\ufffd", "overlong two bytes"},
        {"\xE0\x80\xAF", u"\ufffd\ufffd\ufffd", "overlong three bytes"},
        {"\xED\xA0\x80", u"\ufffd\ufffd\ufffd", "encoded surrogate"},
        {"\xF4\x90\x80\x80", u"\ufffd\ufffd\ufffd\ufffd", "past U+10FFFF"},
        {"\xF5\xFF", u"\ufffd\ufffd", "bytes never used"},
        {"\xE2\x9C", u"\ufffd", "cut short at the end"},
        {"\xE2\x9Cx", u"\ufffdx", "cut short by a plain byte"},
        {"\xF0\x9F\x8E\xC3\xA9", u"\ufffd\u00e9", "cut short by the next character"},
    };
    for (const auto& c : cases) EXPECT_EQ(utf16FromUtf8(c.bytes), c.text) << c.what;
}

TEST(JniTextTest, Utf16BecomesUtf8WithLoneSurrogatesReplaced)
{
    struct Case {
        std::u16string text;
        std::string bytes;
        const char* what;
    };
    // U+1F3B1 is the pair D83C DFB1. Either half alone becomes EF BF BD, the UTF-8 form of U+FFFD,
    // and a following x survives.
    const Case cases[] = {
        {u"", "", "empty"},
        {u"\u00c6r\u00f8 \U0001F3B1", "\xC3\x86r\xC3\xB8 \xF0\x9F\x8E\xB1", "mixed lengths"},
        {std::u16string(u"a\0b", 3), std::string("a\0b", 3), "NUL"},
        {std::u16string(1, char16_t(0xD83C)), "\xEF\xBF\xBD", "lone high surrogate"},
        {std::u16string{char16_t(0xDFB1), u'x'}, "\xEF\xBF\xBDx", "lone low surrogate"},
        {std::u16string{char16_t(0xD83C), u'x'}, "\xEF\xBF\xBDx", "high surrogate without its pair"},
    };
    for (const auto& c : cases) EXPECT_EQ(utf8FromUtf16(c.text), c.bytes) << c.what;
}
