/*
 * Installs the build into a temporary prefix and checks what a user would get from it. SetUp runs
 * the install before each test, and the tests then start the installed program or look at the
 * installed files. They judge a run by its exit status, its output and the report it writes.
 */
#include <gtest/gtest.h>

#include <filesystem>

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
        // Runs again for each test, so no test sees files another one changed. The output is shown
        // when the install fails.
        const auto installed =
            runProgram({PRISMO_CMAKE_COMMAND, "--install", PRISMO_BUILD_DIR, "--prefix", prefix.str()});
        ASSERT_EQ(installed.status, 0) << installed.output;
    }

    fs::path program() const { return prefix.path() / "bin" / "prismo"; }

    prismo::test::TempDir prefix;
    // Kept apart from the prefix, so what the program writes does not mix with what was installed.
    prismo::test::TempDir data;
};

TEST_F(InstalledTreeTest, TheProgramSaysItsVersion)
{
    const auto run = runProgram({program().string(), "--version"});
    EXPECT_EQ(run.status, 0);
    // Compares the whole output, standard error included, so one extra warning fails the test.
    EXPECT_EQ(run.output, std::string("prismo ") + PRISMO_VERSION_TEXT + "\n");
}

TEST_F(InstalledTreeTest, TheInstalledProgramPlaysFromTheResourcesBesideIt)
{
    const fs::path report = data.path() / "report.json";
    const auto run = runProgram({program().string(), "--headless", "--fast", "--frames", "200", "--seed", "3",
                                 "--data-dir", (data.path() / "game").string(), "--report", report.string()});
    ASSERT_EQ(run.status, 0) << run.output;
    const rapidjson::Document fields = prismo::test::readReport(report);
    ASSERT_TRUE(fields.HasMember("resources")) << prismo::test::readText(report);
    // The empty last part gives the expected path a trailing slash. Paths are compared part by
    // part, so the reported root must end in one too.
    EXPECT_EQ(fs::path(fields["resources"].GetString()), prefix.path() / "share" / "prismo" / "");
    EXPECT_EQ(fields["frames"].GetInt(), 200);
}

TEST_F(InstalledTreeTest, AMissingResourceRootIsOneClearLineAndStatusOne)
{
    const auto run = runProgram({program().string(), "--headless", "--frames", "5", "--data-dir",
                                 data.str(), "--resources", (data.path() / "nowhere").string()});
    EXPECT_EQ(run.status, 1);
    // The message shows the root with a slash added to the path that was passed in.
    EXPECT_EQ(run.output, "prismo: no resources at " + (data.path() / "nowhere").string() +
                              "/ (--resources names them)\n");
}

TEST_F(InstalledTreeTest, MenuEntryIconAndMetadataAreInstalledAndValid)
{
    const fs::path share = prefix.path() / "share";
    const fs::path entry = share / "applications" / "prismo.desktop";
    const fs::path metainfo = share / "metainfo" / "io.github.prismo.Prismo.metainfo.xml";
    // The validator is looked up on PATH; if it is not installed, the status is 127 and the test
    // fails.
    const auto desktop = runProgram({"desktop-file-validate", entry.string()});
    EXPECT_EQ(desktop.status, 0) << desktop.output;
    EXPECT_NE(prismo::test::readText(entry).find("Categories=Game;ArcadeGame;"), std::string::npos);
    // With --no-net the validator checks the file without trying to reach its links.
    const auto appstream = runProgram({"appstreamcli", "validate", "--no-net", metainfo.string()});
    EXPECT_EQ(appstream.status, 0) << appstream.output;
    EXPECT_NE(prismo::test::readText(metainfo).find("<content_rating"), std::string::npos);
    EXPECT_EQ(prismo::test::pngSize(share / "icons" / "hicolor" / "256x256" / "apps" / "prismo.png"),
              std::make_pair(256, 256));
    EXPECT_TRUE(fs::is_regular_file(share / "icons" / "hicolor" / "scalable" / "apps" / "prismo.svg"));
}

}  // namespace
