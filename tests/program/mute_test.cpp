#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using prismo::test::runProgram;

// A windowed run (on the offscreen video driver) whose sound, if the program opens
// any, goes to SDL's disk driver: the file it writes shows the device was opened.
prismo::test::ChildResult windowedRun(const fs::path& work, const char* audioDriver, bool mute)
{
    std::vector<std::string> argv = {"env",
                                     "SDL_VIDEODRIVER=offscreen",
                                     std::string("SDL_AUDIODRIVER=") + audioDriver,
                                     "SDL_DISKAUDIOFILE=" + (work / "sound.raw").string(),
                                     PRISMO_PROGRAM,
                                     "--fast",
                                     "--frames",
                                     "30",
                                     "--data-dir",
                                     (work / "data").string()};
    if (mute) argv.push_back("--mute");
    return runProgram(argv);
}

TEST(MuteTest, MutedTheAudioDeviceIsNeverOpened)
{
    prismo::test::TempDir work;
    const auto muted = windowedRun(work.path(), "disk", true);
    ASSERT_EQ(muted.status, 0) << muted.output;
    EXPECT_FALSE(fs::exists(work.path() / "sound.raw")) << muted.output;
    // The same run with sound writes to the device: the probe sees an opened one.
    const auto sounding = windowedRun(work.path(), "disk", false);
    ASSERT_EQ(sounding.status, 0) << sounding.output;
    EXPECT_TRUE(fs::exists(work.path() / "sound.raw")) << sounding.output;
}

TEST(MuteTest, MutedItRunsQuietlyWhereThereIsNoAudioDevice)
{
    prismo::test::TempDir work;
    const auto muted = windowedRun(work.path(), "no-such-sound-system", true);
    EXPECT_EQ(muted.status, 0) << muted.output;
    EXPECT_EQ(muted.output.find("audio"), std::string::npos) << muted.output;
    // Unmuted it says once that it plays silently, and plays on.
    const auto sounding = windowedRun(work.path(), "no-such-sound-system", false);
    EXPECT_EQ(sounding.status, 0) << sounding.output;
    EXPECT_NE(sounding.output.find("playing silently"), std::string::npos) << sounding.output;
}

}  // namespace
