/*
 * Installs the build into a temporary prefix and checks the result as a user would meet it:
 * version, a headless game, manual page, a missing resource directory and the desktop files. SetUp
 * does the install again for each test, so no test sees a tree another has touched. The tests run
 * the installed binary, or outside tools such as man, through runProgram and compare status,
 * output and files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "tests/program/program_support.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using prismo::test::runProgram;

// `cmake --install` of this build into a prefix of its own.
class InstalledTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto installed =
            runProgram({PRISMO_CMAKE_COMMAND, "--install", PRISMO_BUILD_DIR, "--prefix", prefix.str()});
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on with an
        // incomplete tree.
        ASSERT_EQ(installed.status, 0) << installed.output;
    }

    // A game's place, as Debian keeps it: <prefix>/games beside <prefix>/share.
    fs::path program() const { return prefix.path() / "games" / "prismo"; }

    prismo::test::TempDir prefix;
    prismo::test::TempDir data;
};

TEST_F(InstalledTreeTest, TheProgramSaysItsVersion)
{
    const auto run = runProgram({program().string(), "--version"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, std::string("prismo ") + PRISMO_VERSION_TEXT + "\n");
}

TEST_F(InstalledTreeTest, TheInstalledProgramPlaysFromTheResourcesBesideIt)
{
    const fs::path report = data.path() / "report.json";
    const auto run = runProgram({program().string(), "--headless", "--fast", "--frames", "200", "--seed", "3",
                                 "--data-dir", (data.path() / "game").string(), "--report", report.string()});
    ASSERT_EQ(run.status, 0) << run.output;
    const rapidjson::Document fields = prismo::test::readReport(report);
    // readReport turns an absent or broken report into an empty object, so the member must be
    // checked before it is read below: rapidjson asserts on a missing one.
    ASSERT_TRUE(fields.HasMember("resources")) << prismo::test::readText(report);
    // The empty last component gives the expected path a trailing slash. Paths compare component
    // by component, so share/prismo without the slash would not be equal.
    EXPECT_EQ(fs::path(fields["resources"].GetString()), prefix.path() / "share" / "prismo" / "");
    EXPECT_EQ(fields["frames"].GetInt(), 200);
    // The fonts are not installed with it: the font packages' own files are read.
    EXPECT_FALSE(fs::exists(prefix.path() / "share" / "prismo" / "fonts"));
    EXPECT_EQ(run.output.find("cannot open the font"), std::string::npos) << run.output;
}

// The manual page is installed compressed and renders to the facts --help prints.
TEST_F(InstalledTreeTest, TheManualPageRendersEveryOptionOfTheHelp)
{
    const fs::path manual = prefix.path() / "share" / "man" / "man6" / "prismo.6.gz";
    ASSERT_TRUE(fs::is_regular_file(manual));
    EXPECT_EQ(prismo::test::readText(manual).substr(0, 2), "\x1f\x8b") << "not gzip";
    // The wide page leaves room for an option and its value on one line; the search for each term
    // below finds only unbroken text.
    const auto rendered = runProgram({"env", "MANWIDTH=200", "LC_ALL=C.UTF-8", "man", "-l", manual.string()});
    ASSERT_EQ(rendered.status, 0) << rendered.output;
    // groff's own complaints, as Debian's checker asks for them.
    const auto warnings = runProgram(
        {"env", "LC_ALL=C.UTF-8", "man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", manual.string()});
    // runProgram merges standard error into the output, which is where the warnings searched for
    // here arrive.
    EXPECT_EQ(warnings.status, 0);
    EXPECT_EQ(warnings.output.find("warning"), std::string::npos) << warnings.output;

    const auto help = runProgram({program().string(), "--help"});
    ASSERT_EQ(help.status, 0);
    std::istringstream lines(help.output);
    int options = 0;
    for (std::string line; std::getline(lines, line);) {
        // "  --size WxH   window ...": the option and its value as the page shows them.
        if (line.rfind("  --", 0) != 0 && line.rfind("  -h, --", 0) != 0) continue;
        // The term runs from the first "--" to the next double space after the indent: "  --size
        // WxH   window" gives "--size WxH", and a leading "-h, " is dropped. With no second gap,
        // the rest of the line is taken.
        const std::string term = line.substr(line.find("--"), line.find("  ", 2) - line.find("--"));
        EXPECT_NE(rendered.output.find(term), std::string::npos) << term;
        ++options;
    }
    // Without this floor, a help text whose layout no longer matched the filter would pass with no
    // term compared.
    EXPECT_GT(options, 10);
    // The newlines on both sides ask for a heading alone on its line at the left margin, so the
    // same word inside a sentence does not count.
    for (const char* heading : {"SYNOPSIS", "OPTIONS", "CONTROLS", "FILES", "EXIT STATUS"})
        EXPECT_NE(rendered.output.find(std::string("\n") + heading + "\n"), std::string::npos) << heading;
}

TEST_F(InstalledTreeTest, AMissingResourceRootIsOneClearLineAndStatusOne)
{
    const auto run = runProgram({program().string(), "--headless", "--frames", "5", "--data-dir", data.str(),
                                 "--resources", (data.path() / "nowhere").string()});
    EXPECT_EQ(run.status, 1);
    // The whole output is compared, both streams together, so a second line on either one fails
    // the test.
    EXPECT_EQ(run.output, "prismo: no resources at " + (data.path() / "nowhere").string() +
                              "/ (--resources names them)\n");
}

TEST_F(InstalledTreeTest, MenuEntryIconAndMetadataAreInstalledAndValid)
{
    const fs::path share = prefix.path() / "share";
    const fs::path entry = share / "applications" / "prismo.desktop";
    const fs::path metainfo = share / "metainfo" / "io.github.prismo.Prismo.metainfo.xml";
    const auto desktop = runProgram({"desktop-file-validate", entry.string()});
    EXPECT_EQ(desktop.status, 0) << desktop.output;
    EXPECT_NE(prismo::test::readText(entry).find("Categories=Game;ArcadeGame;"), std::string::npos);
    // The menu starts the program this install put in place, wherever the prefix is.
    EXPECT_NE(prismo::test::readText(entry).find("\nExec=" + program().string() + "\n"), std::string::npos)
        << prismo::test::readText(entry);
    // With --no-net the check does not look up the links in the metadata, so its result does not
    // depend on a connection.
    const auto appstream = runProgram({"appstreamcli", "validate", "--no-net", metainfo.string()});
    EXPECT_EQ(appstream.status, 0) << appstream.output;
    EXPECT_NE(prismo::test::readText(metainfo).find("<content_rating"), std::string::npos);
    // pngSize gives (0, 0) for a file that is too short or not a PNG, which fails here as a wrong
    // size.
    EXPECT_EQ(prismo::test::pngSize(share / "icons" / "hicolor" / "256x256" / "apps" / "prismo.png"),
              std::make_pair(256, 256));
    EXPECT_TRUE(fs::is_regular_file(share / "icons" / "hicolor" / "scalable" / "apps" / "prismo.svg"));
}

}  // namespace
