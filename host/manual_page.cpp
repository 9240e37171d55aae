#include "host/manual_page.h"

#include "host/program_manual.h"

namespace {

// Text as roff shows it as written: a backslash is its escape character, a '-' a
// hyphen that would not read as a minus sign (nor paste as one into a shell), and a
// '.' or '\'' at a line's start a request.
std::string escaped(const std::string& text)
{
    std::string out;
    if (!text.empty() && (text[0] == '.' || text[0] == '\'')) out += "\\&";
    for (const char c : text) {
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    return out;
}

std::string bold(const std::string& text)
{
    return "\\fB" + escaped(text) + "\\fR";
}

std::string italic(const std::string& text)
{
    return "\\fI" + escaped(text) + "\\fR";
}

std::string optionTerm(const ManualOption& option)
{
    std::string term =
        option.shortName.empty() ? bold(option.name) : bold(option.shortName) + ", " + bold(option.name);
    if (!option.value.empty()) term += " " + italic(option.value);
    return term;
}

// A tagged paragraph: the term on its line, the text indented below it.
std::string tagged(const std::string& term, const std::string& text)
{
    return ".TP\n" + term + "\n" + escaped(text) + "\n";
}

}  // namespace

std::string ManualPage::roff(const std::string& version, const std::string& date)
{
    std::string out =
        ".TH PRISMO 6 \"" + escaped(date) + "\" \"prismo " + escaped(version) + "\" \"Games\"\n";
    // Left-aligned and unhyphenated: options and paths are read and copied whole.
    out += ".nh\n.ad l\n";
    out += ".SH NAME\nprismo \\- " + escaped(ProgramManual::summary()) + "\n";
    out += ".SH SYNOPSIS\n.B prismo\n";
    for (const ManualOption& option : ProgramManual::options())
        out += "[" + bold(option.name) + (option.value.empty() ? "" : " " + italic(option.value)) + "]\n";
    out += ".SH DESCRIPTION\n";
    bool first = true;
    for (const std::string& paragraph : ProgramManual::description()) {
        if (!first) out += ".PP\n";
        out += escaped(paragraph) + "\n";
        first = false;
    }
    out += ".SH OPTIONS\n";
    out += "A value follows its option or is joined to it with " + bold("=") + ".\n";
    for (const ManualOption& option : ProgramManual::options())
        out += tagged(optionTerm(option), option.text);
    out += ".SH CONTROLS\n";
    for (const ManualEntry& control : ProgramManual::controls())
        out += tagged(bold(control.term), control.text);
    out += ".SH FILES\n";
    for (const ManualEntry& file : ProgramManual::files()) out += tagged(italic(file.term), file.text);
    out += ".SH \"EXIT STATUS\"\n";
    for (const ManualEntry& status : ProgramManual::exitStatuses())
        out += tagged(bold(status.term), status.text);
    return out;
}
