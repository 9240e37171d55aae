#include "host/printable_text.h"

#include <gtest/gtest.h>

namespace {

TEST(PrintableText, ALongTextKeepsItsStartAndItsEndAndNoCharacterIsCutInTwo)
{
    struct Case {
        std::string text;
        std::size_t limit;
        std::string shown;
    };
    const std::string e = "\xc3\xa9";  // é, two bytes
    const Case cases[] = {
        {"short.png", 20, "short.png"},
        {std::string(20, 'a'), 20, std::string(20, 'a')},
        {"0123456789abcdefghij!", 20, "01234567...defghij!"},
        // The cut falls inside an é at either end: the whole é goes.
        {"0123456" + e + "9abcdefgh" + e + "j!", 20, "0123456...efgh" + e + "j!"},
        {"abcd" + e + e + e + e + e + e + "wxyz", 13, "abcd...wxyz"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shortenedText(c.text, c.limit), c.shown) << c.text;
        EXPECT_LE(shortenedText(c.text, c.limit).size(), c.limit) << c.text;
    }
}

TEST(PrintableText, AQuotedPathIsShortenedBeforeItIsEscaped)
{
    EXPECT_EQ(quotedPath("/tmp/a\x1b[2J\x07\x7f\\b"), "'/tmp/a\\x1b[2J\\x07\\x7f\\\\b'");
    // Escapes are never cut: the shortening is of the path, the escaping of what is kept.
    const std::string shown = quotedPath(std::string(1000, '\x1b'));
    EXPECT_EQ(shown.substr(0, 9), "'\\x1b\\x1b");
    EXPECT_EQ(shown.substr(shown.size() - 9), "\\x1b\\x1b'");
    EXPECT_NE(shown.find("\\x1b...\\x1b"), std::string::npos);
}

}  // namespace
