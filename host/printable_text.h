#pragma once

#include <cstddef>
#include <string>

// `text` with its control bytes (and DEL) written as \xNN, so that a message quoting
// what a user typed or a file held cannot move the terminal's cursor, ring its
// bell or hide the rest of the line. Backslashes are doubled to keep it unambiguous.
std::string printableText(const std::string& text);

// `text` cut, when it is longer than `limit` bytes, to its start and its end around
// "...": enough of a name to know it by, never a screenful. No character of several
// bytes is cut in two.
std::string shortenedText(const std::string& text, std::size_t limit = 120);

// Text from outside as a message shows it: shortened, then escaped.
std::string shownText(const std::string& text);

// A path as a message quotes it: shown as above, in single quotes.
std::string quotedPath(const std::string& path);
