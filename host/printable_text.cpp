/*
 * Prepares outside text for messages: long text loses its middle, then control bytes and
 * backslashes are escaped.
 */
#include "host/printable_text.h"

namespace {

bool continuesACharacter(char c)
{
    // UTF-8 continuation bytes have the form 10xxxxxx.
    return (static_cast<unsigned char>(c) & 0xc0) == 0x80;
}

}  // namespace

std::string printableText(const std::string& text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\\') {
            out += "\\\\";
        } else if (byte < 0x20 || byte == 0x7f) {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        } else {
            out += c;
        }
    }
    return out;
}

std::string shortenedText(const std::string& text, std::size_t limit)
{
    static constexpr char kGap[] = "...";
    if (text.size() <= limit || limit <= sizeof kGap) return text;
    // The end of a path is its file name, as telling as its start.
    const std::size_t keep = (limit - (sizeof kGap - 1)) / 2;
    // With the default limit of 120, keep is (120 - 3) / 2 = 58. Both cuts move outwards from the
    // gap to a character's edge, so the result only gets shorter.
    std::size_t headEnd = keep;
    while (headEnd > 0 && continuesACharacter(text[headEnd])) --headEnd;
    std::size_t tailStart = text.size() - keep;
    while (tailStart < text.size() && continuesACharacter(text[tailStart])) ++tailStart;
    return text.substr(0, headEnd) + kGap + text.substr(tailStart);
}

std::string shownText(const std::string& text)
{
    // Cutting first means no escape is split, though escaping can then carry the result past the
    // limit.
    return printableText(shortenedText(text));
}

std::string quotedPath(const std::string& path)
{
    return "'" + shownText(path) + "'";
}
