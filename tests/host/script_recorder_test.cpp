/*
 * Checks a recording by a round trip: input calls go into ScriptRecorder, the file it wrote is
 * read back as text, and InputScript parses that text into events to compare with the calls. The
 * frame of an event comes from a function handed to open, so the test moves time by changing a
 * variable. A second case checks the error message for a path that cannot be opened.
 */
#include "host/script_recorder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "host/input_script.h"
#include "tests/support/temp_dir.h"

namespace {

std::string readAll(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ScriptRecorder, WritesAScriptThatReadsBackToTheSameEvents)
{
    prismo::test::TempDir dir;
    const std::string path = (dir.path() / "game.txt").string();
    std::uint64_t frame = 0;
    ScriptRecorder recorder;
    // The function holds frame by reference; each assignment to frame below dates the calls that
    // follow it.
    ASSERT_TRUE(recorder.open(path, 42, engine::Size(540.f, 960.f), [&frame] { return frame; }));
    // Input that reaches the program before its first frame belongs to that frame.
    recorder.touchDown(engine::Vec2(0.1f, 1.f / 3.f));
    frame = 7;
    recorder.touchMove(engine::Vec2(0.123456789f, 0.7f));
    recorder.touchUp(engine::Vec2(0.2f, 0.7f));
    recorder.key(engine::KeyCode::KEY_BACK, true);
    frame = 9;
    recorder.key(engine::KeyCode::KEY_BACK, false);
    recorder.key(engine::KeyCode::KEY_BACKSPACE, true);  // a key scripts cannot name is left out
    recorder.key(engine::KeyCode::KEY_D, true);
    recorder.padConnected(2);
    recorder.padButton(2, PadButton::DOWN, true);
    recorder.padStick(2, -0.123456789f);
    recorder.padDisconnected(2);
    recorder.background();
    recorder.foreground();
    recorder.quit();

    // The recorder is still open here, so its lines must have reached the file by the time quit
    // returns.
    const std::string text = readAll(path);
    EXPECT_NE(text.find("# seed 42\n"), std::string::npos);
    EXPECT_NE(text.find("--seed 42 --size 540x960"), std::string::npos);
    InputScript script;
    ASSERT_TRUE(script.parse(text, "game.txt")) << script.getError() << "\n" << text;
    using Kind = ScriptEvent::Kind;
    // Fourteen calls give thirteen events, since the backspace press is dropped. The first was
    // recorded at frame 0 and is expected at 1; the others keep the frame they were recorded at.
    const std::vector<std::pair<std::uint64_t, Kind>> expected = {
        {1, Kind::DOWN},      {7, Kind::MOVE},           {7, Kind::UP},          {7, Kind::KEY_DOWN},
        {9, Kind::KEY_UP},    {9, Kind::KEY_DOWN},       {9, Kind::PAD_CONNECT}, {9, Kind::PAD_PRESS},
        {9, Kind::PAD_STICK}, {9, Kind::PAD_DISCONNECT}, {9, Kind::BACKGROUND},  {9, Kind::FOREGROUND},
        {9, Kind::QUIT},
    };
    // Fatal on a mismatch, because the loop and the checks below index both lists by position.
    ASSERT_EQ(script.getEvents().size(), expected.size()) << text;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(script.getEvents()[i].frame, expected[i].first) << i;
        EXPECT_EQ(script.getEvents()[i].kind, expected[i].second) << i;
    }
    // Every point reads back as the very float that was recorded.
    EXPECT_EQ(script.getEvents()[0].point.y, 1.f / 3.f);
    // Compared exactly, not nearly: a float may need nine significant digits in text to come back
    // the same, and a script that rounds would replay a slightly different game.
    EXPECT_EQ(script.getEvents()[1].point.x, 0.123456789f);
    EXPECT_EQ(script.getEvents()[3].key, engine::KeyCode::KEY_BACK);
    EXPECT_EQ(script.getEvents()[5].key, engine::KeyCode::KEY_D);
    EXPECT_EQ(script.getEvents()[7].pad, 2);
    EXPECT_EQ(script.getEvents()[7].button, PadButton::DOWN);
    EXPECT_EQ(script.getEvents()[8].stick, -0.123456789f);
}

TEST(ScriptRecorder, AFileThatCannotBeWrittenIsNamed)
{
    prismo::test::TempDir dir;
    ScriptRecorder recorder;
    // Nothing creates the "missing" folder, so opening the file fails with the system's "No such
    // file or directory", which ends the message.
    const std::string path = (dir.path() / "missing" / "game.txt").string();
    // An empty frame function will do, as no event is recorded after the failed open.
    EXPECT_FALSE(recorder.open(path, 1, engine::Size(10.f, 10.f), {}));
    EXPECT_EQ(recorder.getError(),
              "prismo: cannot write the recording '" + path + "': No such file or directory");
}

}  // namespace
