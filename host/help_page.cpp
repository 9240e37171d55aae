/*
 * Builds the help text by joining sections from the program's manual into one string. Terms and
 * their descriptions go through one layout step that puts them in two columns, and a word wrapper
 * breaks the descriptions. The wrapper is told the column where its text starts, as it can't see
 * what is already on the line.
 */
#include "host/help_page.h"

#include <sstream>
#include <vector>

#include "host/program_manual.h"

namespace {

constexpr std::size_t kTermColumn = 2;
constexpr std::size_t kTextColumn = 26;

// The words of `text` in lines of at most `width` columns, each but the first
// indented by `indent`; a word longer than a line stands on its own.
std::string wrapped(const std::string& text, std::size_t firstColumn, std::size_t indent, std::size_t width)
{
    std::istringstream words(text);
    std::string out, word;
    std::size_t column = firstColumn;
    bool lineEmpty = true;
    while (words >> word) {
        // The 1 is the joining space: at width 79 and column 70 an 8-letter word still fits, a
        // 9-letter one moves down. An empty line never breaks, so an overlong word leaves no blank
        // line before it.
        if (!lineEmpty && column + 1 + word.size() > width) {
            out += "\n" + std::string(indent, ' ');
            column = indent;
            lineEmpty = true;
        }
        if (!lineEmpty) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
        lineEmpty = false;
    }
    return out;
}

// A term and its text, the text starting in its own column (on the next line when
// the term reaches it).
std::string entry(const std::string& term, const std::string& text, std::size_t width)
{
    std::string line = std::string(kTermColumn, ' ') + term;
    // Keeps at least two spaces between term and text: a term of 22 characters ends at column 24
    // and fits, one of 23 sends its text to the next line.
    if (line.size() + 2 > kTextColumn) {
        line += "\n" + std::string(kTextColumn, ' ');
    } else {
        line += std::string(kTextColumn - line.size(), ' ');
    }
    return line + wrapped(text, kTextColumn, kTextColumn, width) + "\n";
}

// Gives "-x, --example N", or "--example N" without a short name.
std::string optionTerm(const ManualOption& option)
{
    std::string term = option.shortName.empty() ? option.name : option.shortName + ", " + option.name;
    if (!option.value.empty()) term += " " + option.value;
    return term;
}

}  // namespace

std::string HelpPage::text(const std::string& dataDirectory, const std::string& resourceDirectory,
                           std::size_t width)
{
    std::string out = "usage: prismo [OPTION]...\n";
    out += wrapped("Prismo, a " + ProgramManual::summary() + ".", 0, 0, width) + "\n";
    out += "\nOptions (a value follows its option or is joined to it with '='):\n";
    for (const ManualOption& option : ProgramManual::options())
        out += entry(optionTerm(option), option.text, width);
    out += "\nControls:\n";
    for (const ManualEntry& control : ProgramManual::controls())
        out += entry(control.term, control.text, width);
    out += "\nFiles:\n";
    for (const ManualEntry& file : ProgramManual::files()) out += entry(file.term, file.text, width);
    // The leading spaces are already on the line, so wrapping starts counting at that column.
    out += std::string(kTermColumn, ' ') +
           wrapped("This run keeps its data in " + dataDirectory + " and reads its resources from " +
                       resourceDirectory + ".",
                   kTermColumn, kTermColumn, width) +
           "\n";
    out += "\nExit status:\n";
    for (const ManualEntry& status : ProgramManual::exitStatuses())
        out += entry(status.term, status.text, width);
    return out;
}
