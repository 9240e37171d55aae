/*
 * Holds the accounts of the program's options and controls against one another: README.md's
 * tables, the help text, the roff manual page, the lists in ProgramManual and what CommandLine
 * really parses. The helpers cut README.md and the help text into lines and pull out option names
 * or control terms by the shape of a line, so the layout of both texts is part of what is tested.
 * The tests then compare those lists as ordered vectors, feed the manual's options to the parser,
 * or search the finished text for what it must contain. An option or control added in one place
 * therefore has to be added in the others, in the same order.
 */
#include "host/program_manual.h"

#include <gtest/gtest.h>

#include <cctype>
#include <regex>
#include <set>
#include <sstream>

#include "host/command_line.h"
#include "host/help_page.h"
#include "host/manual_page.h"
#include "tests/support/text_file.h"

namespace {

// The path climbs two levels from the fixtures directory, so moving that directory breaks the
// tests that read README.md.
std::string readme()
{
    return prismo::test::readText(std::string(PRISMO_TEST_FIXTURES) + "/../../README.md");
}

// A newline at the very end gives no extra line, but a blank line in the middle comes out as an
// empty string. readmeControls needs those empty strings to see where its table ends.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The options README.md's table of the program documents, in its order.
std::vector<std::string> readmeOptions()
{
    std::vector<std::string> names;
    // A name counts only in the first cell of a row and ends at a space or the closing backtick,
    // so a cell holding `--size WxH` gives --size. Options mentioned in running text do not match.
    const std::regex row(R"(^\| `(--[a-z-]+)[ `])");
    for (const std::string& line : lines(readme())) {
        std::smatch match;
        if (std::regex_search(line, match, row)) names.push_back(match[1]);
    }
    return names;
}

// The first column of README.md's table of controls, in its order, lower case.
std::vector<std::string> readmeControls()
{
    std::vector<std::string> terms;
    bool inTable = false;
    for (const std::string& line : lines(readme())) {
        if (line == "| control | what it does |") {
            inTable = true;
            continue;
        }
        // Nothing counts before the heading row has been seen, and the dashed row under it is no
        // control.
        if (!inTable || line.rfind("|---", 0) == 0) continue;
        // The first line that is not a table row ends the search, so tables further down are not
        // mixed in.
        if (line.empty() || line[0] != '|') break;
        // The cell runs from after the opening bar and space to the next " |". In "| Left arrow |
        // moves |" that is found at 12, so 12 - 2 = 10 characters are taken: "Left arrow".
        std::string term = line.substr(2, line.find(" |", 2) - 2);
        // The cast to unsigned char matters for bytes above 127, since std::tolower is undefined
        // for negative values other than EOF.
        for (char& c : term) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        terms.push_back(term);
    }
    return terms;
}

// The options --help lists: each line that starts with one, in order.
std::vector<std::string> helpOptions(const std::string& help)
{
    std::vector<std::string> names;
    // Exactly two spaces, then perhaps a short form: "  -h, --help" gives --help. A continuation
    // line indented further has a space where the dash should be and is passed over.
    const std::regex row(R"(^  (?:-[a-z], )?(--[a-z-]+))");
    for (const std::string& line : lines(help)) {
        std::smatch match;
        if (std::regex_search(line, match, row)) names.push_back(match[1]);
    }
    return names;
}

}  // namespace

TEST(ProgramManual, HelpListsExactlyTheOptionsReadmeDocumentsALineEach)
{
    const std::vector<std::string> readme = readmeOptions();
    // Stops with a message of its own when the table's layout has changed and the pattern finds
    // too little, instead of printing a puzzling difference between two lists.
    ASSERT_GT(readme.size(), 10u) << "README.md's option table was not found";
    EXPECT_EQ(helpOptions(HelpPage::text("/data/", "/resources/")), readme);
}

TEST(ProgramManual, ReadmeShowsTheSameControls)
{
    std::vector<std::string> manual;
    for (const ManualEntry& control : ProgramManual::controls()) {
        std::string term = control.term;
        // Both sides are put in lower case, so a difference in capitals alone is accepted; order
        // and wording still have to agree.
        for (char& c : term) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        manual.push_back(term);
    }
    EXPECT_EQ(readmeControls(), manual);
}

TEST(ProgramManual, EveryOptionTheManualNamesIsReadByTheCommandLine)
{
    // A value of the kind the manual says the option takes.
    const auto example = [](const std::string& value) -> std::string {
        // Of a choice written with bars the first is taken: "on|off" gives "on".
        if (value.find('|') != std::string::npos) return value.substr(0, value.find('|'));
        if (value == "N") return "7";
        if (value == "WxH") return "300x400";
        return "some-file";
    };
    for (const ManualOption& option : ProgramManual::options()) {
        for (const std::string& spelling : {option.name, option.shortName}) {
            // An option without a short form has an empty shortName, which is no argument to try.
            if (spelling.empty()) continue;
            SCOPED_TRACE(spelling);
            std::vector<std::string> arguments = {spelling};
            if (!option.value.empty()) arguments.push_back(example(option.value));
            // A fresh parser for each spelling keeps a value or error of the one before from
            // hiding a failure.
            CommandLine options;
            EXPECT_TRUE(options.parse(arguments)) << options.getError();
            // A value that is missing is named with the placeholder the manual shows.
            if (!option.value.empty()) {
                CommandLine missing;
                EXPECT_FALSE(missing.parse({spelling}));
                EXPECT_NE(missing.getError().find(spelling + " " + option.value), std::string::npos)
                    << missing.getError();
            }
        }
    }
}

TEST(ProgramManual, HelpShowsControlsFilesExitStatusesAndThisRunsDirectories)
{
    CommandLine options;
    ASSERT_TRUE(options.parse({"--data-dir", "/where/the/data/is", "--resources", "/res", "--help"}));
    ASSERT_TRUE(options.wantsHelp());
    const std::string help = options.help();
    for (const char* heading : {"\nOptions", "\nControls:\n", "\nFiles:\n", "\nExit status:\n"})
        EXPECT_NE(help.find(heading), std::string::npos) << heading;
    // The spaces around the term make it stand as a whole entry at an indent, not as part of a
    // longer word.
    for (const ManualEntry& control : ProgramManual::controls())
        EXPECT_NE(help.find("  " + control.term + " "), std::string::npos) << control.term;
    for (const char* status : {"\n  0 ", "\n  1 ", "\n  2 ", "\n  3 "})
        EXPECT_NE(help.find(status), std::string::npos) << status;
    EXPECT_NE(help.find("/usr/share/prismo/"), std::string::npos);
    EXPECT_NE(help.find("Comfortaa-Bold.ttf"), std::string::npos);
    // The option was given without a closing slash and the help shows the directory with one.
    EXPECT_NE(help.find("/where/the/data/is/"), std::string::npos);
    EXPECT_NE(help.find("/res/."), std::string::npos);
    // size() counts bytes, so a character outside ASCII uses up more than one of the 79.
    for (const std::string& line : lines(help)) EXPECT_LE(line.size(), 79u) << line;
}

TEST(ProgramManual, TheManualPageIsRoffOfTheSameFacts)
{
    const std::string roff = ManualPage::roff("9.8", "2031-02-03");
    // rfind with position 0 asks whether the page starts with this text; the header has to be its
    // very first line.
    EXPECT_EQ(roff.rfind(".TH PRISMO 6 \"2031\\-02\\-03\" \"prismo 9.8\"", 0), 0u) << roff.substr(0, 80);
    EXPECT_NE(roff.find(".SH NAME\nprismo \\- " + ProgramManual::summary() + "\n"), std::string::npos);
    for (const char* section : {".SH SYNOPSIS", ".SH DESCRIPTION", ".SH OPTIONS", ".SH CONTROLS", ".SH FILES",
                                ".SH \"EXIT STATUS\""})
        EXPECT_NE(roff.find(std::string("\n") + section + "\n"), std::string::npos) << section;
    // Options read as typed: every '-' escaped, so no renderer turns one into a hyphen.
    const std::size_t optionsAt = roff.find("\n.SH OPTIONS\n");
    for (const ManualOption& option : ProgramManual::options()) {
        std::string name;
        for (const char c : option.name) name += c == '-' ? std::string("\\-") : std::string(1, c);
        // The search starts at the OPTIONS section, so an option named only in the synopsis above
        // does not pass. If that section is absent, optionsAt is npos and the search fails too.
        EXPECT_NE(roff.find("\\fB" + name + "\\fR", optionsAt), std::string::npos) << option.name;
    }
    // Nothing but the page's own requests starts a line with a dot.
    const std::set<std::string> requests = {".TH", ".nh", ".ad", ".SH", ".B", ".PP", ".TP"};
    for (const std::string& line : lines(roff)) {
        if (line.empty() || line[0] != '.') continue;
        // The request is what stands before the first space: ".SH NAME" gives ".SH". Without a
        // space the whole line is taken, as for ".PP".
        EXPECT_EQ(requests.count(line.substr(0, line.find(' '))), 1u) << line;
    }
}
