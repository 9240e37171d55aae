/*
 * Feeds script text to the parser, through parse() for strings and load() for paths, and checks
 * the events or the error message it leaves behind. A script is taken whole or refused whole, an
 * error in its text names the source and the line, and pointer events must pair up across lines.
 * One InputScript can be used again, each result replacing the one before.
 */
#include "host/input_script.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <thread>

#include "tests/support/temp_dir.h"

using Kind = ScriptEvent::Kind;

TEST(InputScript, ReadsEveryEventWithCommentsAndBlankLines)
{
    InputScript script;
    ASSERT_TRUE(
        script.parse("# a whole game in ten lines\n"
                     "\n"
                     "120 tap 0.5 0.6\n"
                     "  130   down 0.3 0.8   # thumb on the platform\n"
                     "140 move 0.6 0.8\r\n"
                     "150 up 1 0\n"
                     "200 key back\n"
                     "200 key enter\n"
                     "210 keydown space\n"
                     "230 keyup space\n"
                     "260 background\n"
                     "300 foreground\n"
                     "310 screenshot shots/after resume.png\n"
                     "400 quit\n"))
        << script.getError();

    struct Expected {
        std::uint64_t frame;
        Kind kind;
        float x, y;
        engine::KeyCode key;
        std::string path;
        int line;
    };
    // Two events share frame 200 and must keep the order of the script. The carriage return after
    // frame 140 and the comment after frame 130 leave no trace, while the space inside the
    // screenshot's file name is kept.
    const Expected expected[] = {
        {120, Kind::TAP, 0.5f, 0.6f, engine::KeyCode::KEY_NONE, "", 3},
        {130, Kind::DOWN, 0.3f, 0.8f, engine::KeyCode::KEY_NONE, "", 4},
        {140, Kind::MOVE, 0.6f, 0.8f, engine::KeyCode::KEY_NONE, "", 5},
        {150, Kind::UP, 1.f, 0.f, engine::KeyCode::KEY_NONE, "", 6},
        {200, Kind::KEY, 0.f, 0.f, engine::KeyCode::KEY_BACK, "", 7},
        {200, Kind::KEY, 0.f, 0.f, engine::KeyCode::KEY_ENTER, "", 8},
        {210, Kind::KEY_DOWN, 0.f, 0.f, engine::KeyCode::KEY_SPACE, "", 9},
        {230, Kind::KEY_UP, 0.f, 0.f, engine::KeyCode::KEY_SPACE, "", 10},
        {260, Kind::BACKGROUND, 0.f, 0.f, engine::KeyCode::KEY_NONE, "", 11},
        {300, Kind::FOREGROUND, 0.f, 0.f, engine::KeyCode::KEY_NONE, "", 12},
        {310, Kind::SCREENSHOT, 0.f, 0.f, engine::KeyCode::KEY_NONE, "shots/after resume.png", 13},
        {400, Kind::QUIT, 0.f, 0.f, engine::KeyCode::KEY_NONE, "", 14},
    };
    // The loop below indexes both lists with one counter, so a difference in length has to end the
    // test here.
    ASSERT_EQ(script.getEvents().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const ScriptEvent& event = script.getEvents()[i];
        EXPECT_EQ(event.frame, expected[i].frame);
        EXPECT_EQ(event.kind, expected[i].kind);
        EXPECT_FLOAT_EQ(event.point.x, expected[i].x);
        EXPECT_FLOAT_EQ(event.point.y, expected[i].y);
        EXPECT_EQ(event.key, expected[i].key);
        EXPECT_EQ(event.path, expected[i].path);
        EXPECT_EQ(event.line, expected[i].line);
    }
}

TEST(InputScript, MalformedLineIsRejectedWithItsLineNumber)
{
    // The second string is a fragment to look for in the message, not the whole of it.
    struct Case {
        std::string badLine;
        std::string says;
    };
    // Some cases depend on the good event of frame 10 before them: frame 5 is refused for going
    // back, and a move or an up because no touch is down yet. The nan case matters because every
    // ordered comparison with it is false, so a check for "below 0 or above 1" would let it
    // through.
    const Case cases[] = {
        {"tap 0.5 0.5", "'tap' is not a frame number"},
        {"0 tap 0.5 0.5", "'0' is not a frame number"},
        {"-3 tap 0.5 0.5", "'-3' is not a frame number"},
        {"12.5 tap 0.5 0.5", "'12.5' is not a frame number"},
        {"20", "an event is missing"},
        {"20 jump", "unknown event 'jump'"},
        {"20 TAP 0.5 0.5", "unknown event 'TAP'"},
        {"20 tap 0.5", "tap needs two fractions"},
        {"20 tap 0.5 0.5 0.5", "tap needs two fractions"},
        {"20 tap 1.5 0.5", "tap needs two fractions"},
        {"20 tap 0.5 -0.1", "tap needs two fractions"},
        {"20 tap half 0.5", "tap needs two fractions"},
        {"20 tap nan 0.5", "tap needs two fractions"},
        {"20 key", "key needs one key name"},
        {"20 key jump", "key needs one key name"},
        {"20 key back enter", "key needs one key name"},
        {"20 keydown", "keydown needs one key name"},
        {"20 keyup f11", "keyup needs one key name"},
        {"20 pad", "pad needs a pad number"},
        {"20 pad 0 press a", "pad needs a pad number"},
        {"20 pad one press a", "pad needs a pad number"},
        {"20 pad 1 wiggle", "pad needs a pad number"},
        {"20 pad 1 press", "pad needs a pad number"},
        {"20 pad 1 press x", "pad press needs one button name: a, b, start, up, down, left or right"},
        {"20 pad 1 release select", "pad release needs one button name"},
        {"20 pad 1 stick 1.5", "pad stick needs a tilt from -1 to 1"},
        {"20 pad 1 stick", "pad needs a pad number"},
        {"20 pad 1 connect now", "pad needs a pad number"},
        {"20 quit now", "quit takes nothing after it"},
        {"20 background 3", "background takes nothing after it"},
        {"20 screenshot", "screenshot needs a file name"},
        {"5 key back", "frame 5 comes after frame 10"},
        {"20 move 0.1 0.1", "move without a touch down"},
        {"20 up 0.1 0.1", "up without a touch down"},
        // Bytes that would drive the terminal are shown, not sent to it.
        {"20 \x1b]0;owned\x07 0.5 0.5", "unknown event '\\x1b]0;owned\\x07'"},
        {"\x1b[2J20 tap 0.5 0.5", "'\\x1b[2J20' is not a frame number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.badLine);
        InputScript script;
        // The bad line is the fourth: after a comment, a blank line and a good event.
        EXPECT_FALSE(script.parse("# test\n\n10 key back\n" + c.badLine + "\n30 quit\n", "moves.txt"));
        // Searching backwards from position 0 can match only at the start, so this is a test of
        // the prefix.
        EXPECT_EQ(script.getError().rfind("prismo: moves.txt:4: ", 0), 0u) << script.getError();
        EXPECT_NE(script.getError().find(c.says), std::string::npos) << script.getError();
        // Plain char may be signed, and then a byte above 0x7f would count as negative and fail;
        // the cast compares its real value.
        for (const char byte : script.getError()) EXPECT_GE(static_cast<unsigned char>(byte), 0x20);
        // The good event of frame 10 was read before the bad line, and it must not survive the
        // failure.
        EXPECT_TRUE(script.getEvents().empty());
    }
}

TEST(InputScript, AHugeWordOnABadLineIsShortenedInTheMessage)
{
    const std::string hugeFrame(1 << 20, '9');
    const std::string hugeName(1 << 20, 'z');
    // One line has a word of a mebibyte where the frame number belongs, the other where the event
    // name does. Both messages quote the word they refuse, so both have to cut it.
    for (const std::string& line : {hugeFrame + "x key back", "20 " + hugeName}) {
        InputScript script;
        EXPECT_FALSE(script.parse(line + "\n", "moves.txt"));
        EXPECT_LT(script.getError().size(), 300u);
        EXPECT_NE(script.getError().find("..."), std::string::npos) << script.getError();
        EXPECT_EQ(script.getError().rfind("prismo: moves.txt:1: ", 0), 0u);
    }
}

TEST(InputScript, AFrameHoldsAtMostAThousandEventsAndTheOneOverIsNamed)
{
    // Builds the given number of identical lines for one frame, so that tests can land exactly on
    // the limit or one past it.
    const auto presses = [](std::uint64_t frame, std::size_t count) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i) text += std::to_string(frame) + " key back\n";
        return text;
    };
    InputScript script;
    // A full frame, and another full one after it.
    EXPECT_TRUE(script.parse(presses(300, 1000) + presses(301, 1000))) << script.getError();
    // The limit counts per frame and not per script: two full frames give 2000 events.
    EXPECT_EQ(script.getEvents().size(), 2000u);

    // A comment and five presses of frame 299 first: the 1001st press of frame 300 is line 1007.
    EXPECT_FALSE(script.parse("# a burst\n" + presses(299, 5) + presses(300, 1001), "burst.txt"));
    EXPECT_EQ(script.getError(),
              "prismo: burst.txt:1007: frame 300 has more than 1000 events; spread them over frames");
    // The 2000 events of the successful parse above must be gone as well, not just those of the
    // refused text.
    EXPECT_TRUE(script.getEvents().empty());
}

TEST(InputScript, ReadsTheLettersAndTheGamepadsLines)
{
    InputScript script;
    ASSERT_TRUE(
        script.parse("10 keydown a\n11 keyup d\n12 key p\n"
                     "20 pad 1 connect\n21 pad 2 press start\n22 pad 2 release left\n"
                     "23 pad 1 stick -0.5\n24 pad 1 stick 1\n30 pad 2 disconnect\n"))
        << script.getError();
    const std::vector<ScriptEvent>& events = script.getEvents();
    // The checks below index up to events[8], so a shorter list has to stop the test first.
    ASSERT_EQ(events.size(), 9u);
    EXPECT_EQ(events[0].key, engine::KeyCode::KEY_A);
    EXPECT_EQ(events[1].key, engine::KeyCode::KEY_D);
    EXPECT_EQ(events[2].key, engine::KeyCode::KEY_P);
    EXPECT_EQ(events[3].kind, Kind::PAD_CONNECT);
    // Pads count from 1 in the script and the event keeps that number unchanged; pad 0 is among
    // the refused lines above.
    EXPECT_EQ(events[3].pad, 1);
    EXPECT_EQ(events[4].kind, Kind::PAD_PRESS);
    EXPECT_EQ(events[4].pad, 2);
    EXPECT_EQ(events[4].button, PadButton::START);
    EXPECT_EQ(events[5].kind, Kind::PAD_RELEASE);
    EXPECT_EQ(events[5].button, PadButton::LEFT);
    EXPECT_EQ(events[6].kind, Kind::PAD_STICK);
    // Exact comparison works here because -0.5 and 1 have exact binary representations.
    EXPECT_EQ(events[6].stick, -0.5f);
    EXPECT_EQ(events[7].stick, 1.f);
    EXPECT_EQ(events[8].kind, Kind::PAD_DISCONNECT);
    EXPECT_EQ(events[8].pad, 2);
}

TEST(InputScript, PointerMustComeUpBeforeGoingDownAgain)
{
    // A tap goes down and up by itself, so it is refused like a second down while the pointer is
    // held.
    const char* scripts[] = {
        "1 down 0.1 0.1\n2 down 0.2 0.2\n",
        "1 down 0.1 0.1\n2 tap 0.2 0.2\n",
    };
    for (const char* text : scripts) {
        InputScript script;
        EXPECT_FALSE(script.parse(text));
        // With no source name passed to parse(), messages call the text "script". The line named
        // is the second press, not the one still open.
        EXPECT_NE(script.getError().find("script:2: "), std::string::npos) << script.getError();
        EXPECT_NE(script.getError().find("still down"), std::string::npos) << script.getError();
    }
}

TEST(InputScript, GoingToTheBackgroundLiftsThePointer)
{
    // The background cancels the touch that is down, so the next touch starts afresh.
    InputScript script;
    EXPECT_TRUE(script.parse("1 down 0.1 0.1\n2 background\n3 foreground\n4 down 0.2 0.2\n5 up 0.2 0.2\n"))
        << script.getError();
    // The same rule from the other side: after the background has lifted the touch, an up has
    // nothing left to release.
    EXPECT_FALSE(script.parse("1 down 0.1 0.1\n2 background\n3 up 0.1 0.1\n"));
    EXPECT_NE(script.getError().find("up without a touch down"), std::string::npos) << script.getError();
}

TEST(InputScript, LoadReadsAFileAndNamesOneItCannotRead)
{
    prismo::test::TempDir dir;
    const std::string path = (dir.path() / "moves.txt").string();
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // load() opens the file.
    std::ofstream(path) << "3 tap 0.5 0.5\n4 fly\n";
    InputScript script;
    EXPECT_FALSE(script.load(path));
    // A loaded script is named by its full path in the message, where parse() uses the name it is
    // given.
    EXPECT_EQ(script.getError(), "prismo: " + path + ":2: unknown event 'fly'");

    // Opening the stream again truncates the file, so the bad second line is gone, and the same
    // InputScript must recover from its failed load.
    std::ofstream(path) << "3 tap 0.5 0.5\n";
    EXPECT_TRUE(script.load(path)) << script.getError();
    EXPECT_EQ(script.getEvents().size(), 1u);

    EXPECT_FALSE(script.load((dir.path() / "absent.txt").string()));
    EXPECT_NE(script.getError().find("absent.txt"), std::string::npos);
}

TEST(InputScript, OnlyAFileOrAPipeIsAScript)
{
    prismo::test::TempDir dir;
    struct Case {
        std::string path;
        std::string says;
    };
    // A directory is no empty script, and a device no endless one.
    const Case refused[] = {
        {dir.path().string(), "it is a directory"},
        {"/dev/zero", "it is neither a file nor a pipe"},
        {"/dev/null", "it is neither a file nor a pipe"},
    };
    for (const Case& c : refused) {
        InputScript script;
        EXPECT_FALSE(script.load(c.path)) << c.path;
        // No line can be named when nothing was parsed, so the message names the option, the path
        // and the reason.
        EXPECT_EQ(script.getError(), "prismo: --script: cannot read '" + c.path + "': " + c.says);
    }

    // One past the limit is refused once it is read that far.
    const std::string huge = (dir.path() / "huge.txt").string();
    {
        std::ofstream out(huge);
        // Each comment is 1003 bytes and the loop goes on while the total is at or below the
        // limit. For 16 MiB, 16777216 bytes, it writes 16728 lines or 16778184 bytes, 968 too
        // many. The block closes the stream, and so flushes it, before the load.
        const std::string comment = "# " + std::string(1000, 'x') + "\n";
        for (std::size_t written = 0; written <= InputScript::kMaxScriptBytes; written += comment.size())
            out << comment;
    }
    InputScript tooLong;
    EXPECT_FALSE(tooLong.load(huge));
    EXPECT_NE(tooLong.getError().find("longer than 16 MiB"), std::string::npos) << tooLong.getError();

    // A pipe is read until its writer is done, as from a shell's <(...).
    const std::string pipe = (dir.path() / "moves.fifo").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Opening a pipe for writing waits until a reader opens it, and the reader waits likewise, so
    // the two ends need separate threads.
    std::thread writer([&] { std::ofstream(pipe) << "3 tap 0.5 0.5\n9 quit\n"; });
    InputScript piped;
    EXPECT_TRUE(piped.load(pipe)) << piped.getError();
    // Destroying a thread that was not joined ends the process. The check before this is an
    // EXPECT, because an ASSERT would return from the test past the join.
    writer.join();
    EXPECT_EQ(piped.getEvents().size(), 2u);
}
