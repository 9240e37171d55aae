#pragma once

#include <string>

// `text` with its control bytes (and DEL) written as \xNN, so that a message quoting
// what a user typed or a file held cannot move the terminal's cursor, ring its
// bell or hide the rest of the line. Backslashes are doubled to keep it unambiguous.
std::string printableText(const std::string& text);
