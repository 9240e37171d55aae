/*
 * Plays a game under a script and the built-in player while recording it, then plays the recording
 * alone and compares the two reports. Both runs use the same seed and number of frames, so the
 * input is what the record has to carry.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/program/program_support.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using prismo::test::runProgram;

// What a replay must give back exactly: the game's numbers, not its timings.
const char* const kGameFields[] = {"frames", "score", "best", "coins", "balls_in_play", "lost_balls",
                                   "game_over", "games_over"};

TEST(RecordedReplayTest, AGameRecordedWhileScriptAndAutoplayDriveItReplaysFromTheRecordAlone)
{
    prismo::test::TempDir work;
    const fs::path script = work.path() / "drive.txt";
    // A held key and a trip to the background on top of the built-in player.
    std::ofstream(script) << "40 keydown tab\n44 keyup tab\n900 background\n960 foreground\n";
    const fs::path record = work.path() / "record.txt";
    const fs::path first = work.path() / "first.json";
    const auto played = runProgram({PRISMO_PROGRAM, "--headless", "--fast", "--seed", "11", "--frames", "2400",
                                    "--autoplay", "--script", script.string(), "--record", record.string(),
                                    "--data-dir", (work.path() / "a").string(), "--report", first.string()});
    ASSERT_EQ(played.status, 0) << played.output;
    const std::string recorded = prismo::test::readText(record);
    // The record must hold the seed and the script's own events, not just the moves of the
    // built-in player.
    EXPECT_NE(recorded.find("# seed 11"), std::string::npos);
    EXPECT_NE(recorded.find("40 keydown tab\n"), std::string::npos);
    EXPECT_NE(recorded.find("900 background\n"), std::string::npos);

    const fs::path second = work.path() / "second.json";
    // No --autoplay here, so the moves can come only from the record. A data directory of its own
    // keeps the first run's saved data, such as a best score, out of the second.
    const auto replayed = runProgram({PRISMO_PROGRAM, "--headless", "--fast", "--seed", "11", "--frames", "2400",
                                      "--script", record.string(), "--data-dir", (work.path() / "b").string(),
                                      "--report", second.string()});
    ASSERT_EQ(replayed.status, 0) << replayed.output;

    const rapidjson::Document a = prismo::test::readReport(first);
    const rapidjson::Document b = prismo::test::readReport(second);
    ASSERT_TRUE(a.HasMember("score"));
    EXPECT_GT(a["score"].GetInt(), 0) << "the recorded game scored nothing, so it shows little";
    for (const char* field : kGameFields) {
        // A field the first report lacks is skipped, but one that only the second lacks is a
        // failure.
        if (!a.HasMember(field)) continue;
        ASSERT_TRUE(b.HasMember(field)) << field;
        EXPECT_TRUE(a[field] == b[field]) << field;
    }
}

}  // namespace
