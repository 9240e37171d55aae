#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/program/program_support.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using prismo::test::runProgram;

TEST(ScreenSizeTest, SliversAreRefusedBeforeAnythingStartsAndTheLimitsPlay)
{
    prismo::test::TempDir work;
    // These once started and asked for a label texture of gigabytes.
    for (const char* size : {"1x960", "2x2000", "8x8192", "16x8192"}) {
        SCOPED_TRACE(size);
        const auto run = runProgram({PRISMO_PROGRAM, "--headless", "--fast", "--frames", "60", "--size", size,
                                     "--data-dir", (work.path() / "data").string()});
        EXPECT_EQ(run.status, 2) << run.output;
        EXPECT_EQ(run.output, std::string("prismo: --size: '") + size +
                                  "' is a size the game cannot lay out: 80x143 to 8192x8192, width:height "
                                  "from 3:8 to 2:1, e.g. 540x960 (prismo --help lists the options)\n");
    }
    EXPECT_FALSE(fs::exists(work.path() / "data")) << "nothing was started";

    // The smallest, the narrowest and the widest run to the menu.
    for (const char* size : {"80x143", "300x800", "286x143"}) {
        SCOPED_TRACE(size);
        const fs::path report = work.path() / (std::string(size) + ".json");
        const auto run =
            runProgram({PRISMO_PROGRAM, "--headless", "--fast", "--frames", "60", "--size", size,
                        "--data-dir", (work.path() / size).string(), "--report", report.string()});
        ASSERT_EQ(run.status, 0) << run.output;
        const auto facts = prismo::test::readReport(report);
        const std::string shape =
            std::to_string(facts["width"].GetInt()) + "x" + std::to_string(facts["height"].GetInt());
        EXPECT_EQ(shape, size);
        // Every body of the field is built, and no text is too big.
        EXPECT_EQ(run.output, "");
    }
}

}  // namespace
