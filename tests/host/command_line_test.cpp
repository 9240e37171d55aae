/*
 * Feeds argument lists to CommandLine and checks what it reads from them, where its default data
 * directory comes from, and the text it gives when it refuses one. Most checks are tables: a row
 * holds the arguments and what must follow, and a loop parses them with a CommandLine made for
 * that row, so no option carries over to the next. The process environment is the state the tests
 * can share, so it is changed through ScopedEnvironment, which undoes the change at the end of its
 * block.
 */
#include "host/command_line.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>

namespace {

// Uses EXPECT because the ASSERT macros return without a value and so cannot stand in a function
// that returns one. When the parse fails, the failure is recorded with its error text and the
// caller still gets the options as they were left.
CommandLine parsed(const std::vector<std::string>& arguments)
{
    CommandLine options;
    EXPECT_TRUE(options.parse(arguments)) << options.getError();
    return options;
}

// Sets an environment variable for one test and puts the old value back.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : name_(name)
    {
        // The old text is copied before the variable changes, because the pointer from getenv may
        // not survive a setenv or unsetenv of the same name.
        if (const char* old = std::getenv(name)) old_ = old;
        // A null value removes the variable, which is a different state from an empty one.
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnvironment()
    {
        // A variable that was absent before is removed again, not left behind as an empty string.
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Only the pointer is kept and the destructor reads it again, so the name must outlive the
    // object. The string literals passed here do.
    const char* name_;
    // No value means the variable was not set at all; an empty string means it was set to nothing.
    std::optional<std::string> old_;
};

}  // namespace

TEST(CommandLine, DefaultsWithoutArguments)
{
    const CommandLine options = parsed({});
    EXPECT_EQ(options.getWidth(), 540);
    EXPECT_EQ(options.getHeight(), 960);
    EXPECT_FALSE(options.isHeadless());
    EXPECT_FALSE(options.getFrameLimit());
    EXPECT_FALSE(options.getSeed());
    EXPECT_FALSE(options.isFast());
    EXPECT_FALSE(options.isSilent());
    EXPECT_EQ(options.getAds(), CommandLine::Ads::READY);
    EXPECT_TRUE(options.isNetworkOn());
    // Directory getters give a path that ends in a slash, so a file name can be appended directly.
    // The expected text adds that slash to the macro's value.
    EXPECT_EQ(options.getResourceDirectory(), std::string(PRISMO_DEFAULT_RESOURCES) + "/");
    EXPECT_TRUE(options.getScriptFile().empty());
}

TEST(CommandLine, DefaultDataDirectoryFollowsXdgThenHome)
{
    {
        // The braces matter: the variable is put back at the end of each block, so one case cannot
        // leak into the next. HOME is left alone here because an absolute XDG_DATA_HOME decides
        // the result by itself.
        ScopedEnvironment xdg("XDG_DATA_HOME", "/srv/data");
        EXPECT_EQ(CommandLine::defaultDataDirectory(), "/srv/data/prismo/");
    }
    {
        // A relative XDG_DATA_HOME is not to be used.
        ScopedEnvironment xdg("XDG_DATA_HOME", "relative/data");
        ScopedEnvironment home("HOME", "/home/player");
        EXPECT_EQ(CommandLine::defaultDataDirectory(), "/home/player/.local/share/prismo/");
    }
    {
        ScopedEnvironment xdg("XDG_DATA_HOME", nullptr);
        ScopedEnvironment home("HOME", "/home/player/");
        // HOME ends in a slash in this block and not in the one before, yet the result is the
        // same, with no doubled slash.
        EXPECT_EQ(CommandLine::defaultDataDirectory(), "/home/player/.local/share/prismo/");
        // An object that has parsed nothing already holds the default. It is built while both
        // variables are replaced, as the result depends on them.
        EXPECT_EQ(CommandLine().getDataDirectory(), "/home/player/.local/share/prismo/");
        EXPECT_EQ(CommandLine::defaultDataDirectoryName(), "~/.local/share/prismo");
    }
    {
        // The help page names the directory the environment gave, with no byte of it raw.
        ScopedEnvironment xdg("XDG_DATA_HOME", "/srv/\x1b[2Jdata");
        EXPECT_EQ(CommandLine::defaultDataDirectoryName(), "$XDG_DATA_HOME/prismo");
        const std::string help = CommandLine().help();
        // The doubled backslash searches for the four printed characters \x1b, and the next check
        // makes sure the single escape byte is nowhere in the page.
        EXPECT_NE(help.find("/srv/\\x1b[2Jdata/prismo/"), std::string::npos) << help;
        EXPECT_EQ(help.find('\x1b'), std::string::npos) << help;
    }
}

TEST(CommandLine, GoodOptionsAreRead)
{
    struct Case {
        std::vector<std::string> arguments;
        // The generic lambdas in the table are called through this signature, so they see a const
        // CommandLine and can use nothing but its const getters.
        std::function<bool(const CommandLine&)> holds;
    };
    // Several rows sit on a limit: 255 bytes is the longest name taken, 18446744073709551615 is
    // the largest 64-bit frame count and 4294967295 the largest 32-bit seed. With --help or
    // --version first, the unknown --bogus after it does not make the parse fail.
    const Case cases[] = {
        {{"--size", "720x1280"}, [](auto& o) { return o.getWidth() == 720 && o.getHeight() == 1280; }},
        {{"--size=3072x8192"}, [](auto& o) { return o.getWidth() == 3072 && o.getHeight() == 8192; }},
        {{"--data-dir", "/tmp/p"}, [](auto& o) { return o.getDataDirectory() == "/tmp/p/"; }},
        {{"--data-dir", "/tmp/" + std::string(255, 'p')},
         [](auto& o) { return o.getDataDirectory() == "/tmp/" + std::string(255, 'p') + "/"; }},
        {{"--data-dir=/tmp/p/"}, [](auto& o) { return o.getDataDirectory() == "/tmp/p/"; }},
        {{"--resources", "res"}, [](auto& o) { return o.getResourceDirectory() == "res/"; }},
        {{"--headless"}, [](auto& o) { return o.isHeadless() && o.isSilent() && !o.isMuted(); }},
        {{"--mute"}, [](auto& o) { return o.isMuted() && o.isSilent() && !o.isHeadless(); }},
        {{"--frames", "60"}, [](auto& o) { return o.getFrameLimit() == 60u; }},
        {{"--frames", "18446744073709551615"}, [](auto& o) { return o.getFrameLimit() == UINT64_MAX; }},
        {{"--fast"}, [](auto& o) { return o.isFast(); }},
        {{"--seed", "0"}, [](auto& o) { return o.getSeed() == 0u; }},
        {{"--seed", "4294967295"}, [](auto& o) { return o.getSeed() == 4294967295u; }},
        {{"--autoplay"}, [](auto& o) { return o.isAutoplay(); }},
        {{"--physics-debug"}, [](auto& o) { return o.isPhysicsDebug(); }},
        {{"--script", "moves.txt"}, [](auto& o) { return o.getScriptFile() == "moves.txt"; }},
        {{"--screenshot", "shot.png"}, [](auto& o) { return o.getScreenshotFile() == "shot.png"; }},
        {{"--report", "r.json"}, [](auto& o) { return o.getReportFile() == "r.json"; }},
        {{"--ads", "none"}, [](auto& o) { return o.getAds() == CommandLine::Ads::NONE; }},
        {{"--ads", "fail"}, [](auto& o) { return o.getAds() == CommandLine::Ads::FAIL; }},
        {{"--ads", "ready"}, [](auto& o) { return o.getAds() == CommandLine::Ads::READY; }},
        {{"--net", "off"}, [](auto& o) { return !o.isNetworkOn(); }},
        {{"--net", "off", "--net", "on"}, [](auto& o) { return o.isNetworkOn(); }},  // the last one counts
        {{"--headless", "--frames", "60", "--fast", "--seed", "7"},
         [](auto& o) {
             return o.isHeadless() && o.getFrameLimit() == 60u && o.isFast() && o.getSeed() == 7u;
         }},
        {{"--help", "--bogus"}, [](auto& o) { return o.wantsHelp(); }},
        {{"-h"}, [](auto& o) { return o.wantsHelp(); }},
        {{"--version", "--bogus"}, [](auto& o) { return o.wantsVersion() && !o.wantsHelp(); }},
        {{"--record", "game.txt"}, [](auto& o) { return o.getRecordFile() == "game.txt"; }},
        {{"--record=a.txt", "--record", "b.txt"}, [](auto& o) { return o.getRecordFile() == "b.txt"; }},
    };
    for (const Case& c : cases) {
        // A failed predicate would print only "false", so the trace adds the arguments of the row.
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        EXPECT_TRUE(c.holds(parsed(c.arguments)));
    }
}

TEST(CommandLine, SizesTheGameCannotLayOutAreRefusedAndTheLimitsAccepted)
{
    struct Case {
        const char* size;
        bool accepted;
    };
    // Rows near a limit break one rule at a time. 300x801 is too narrow because 300 * 8 = 2400 is
    // less than 801 * 3 = 2403, while 300x800 gives 2400 on both sides. 8192x4095 is too wide
    // because twice 4095 is 8190. 79x143 and 4096x8193 have allowed shapes and fail on a single
    // side.
    const Case cases[] = {
        // Narrow slivers whose text would ask for gigabytes of texture.
        {"1x960", false},
        {"2x2000", false},
        {"8x8192", false},
        {"16x8192", false},
        // The narrowest shape, 3:8, and one pixel past it.
        {"300x800", true},
        {"3072x8192", true},
        {"300x801", false},
        // The widest, 2:1, and past it.
        {"286x143", true},
        {"8192x4096", true},
        {"287x143", false},
        {"8192x4095", false},
        // The smallest field, and a pixel less each way.
        {"80x143", true},
        {"79x143", false},
        {"80x142", false},
        // The largest.
        {"8192x8192", true},
        {"4096x8193", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        CommandLine options;
        EXPECT_EQ(options.parse({"--size", c.size}), c.accepted) << options.getError();
        // An accepted size has no message to look at.
        if (c.accepted) continue;
        EXPECT_NE(options.getError().find(std::string("--size: '") + c.size +
                                          "' is a size the game cannot lay out: 80x143 to 8192x8192, "
                                          "width:height from 3:8 to 2:1, e.g. 540x960"),
                  std::string::npos)
            << options.getError();
    }
}

TEST(CommandLine, BadOptionsStopWithOneLineNamingThem)
{
    struct Case {
        std::vector<std::string> arguments;
        // Only a part of the message, so the rows stay short; the loop checks the prefix and the
        // single line for all of them.
        std::string named;
    };
    // A following argument such as --fast is not swallowed as a value, so --frames reports a
    // missing one, whereas -5 is taken as the value and refused as a number. 4294967296 is one
    // past the largest seed, and the twenty nines do not fit in 64 bits.
    const Case cases[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"movie.mp4"}, "unexpected argument 'movie.mp4'"},
        {{"-x"}, "unknown option -x"},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "--fast"}, "--frames needs a value"},
        {{"--frames", "0"}, "--frames: '0'"},
        {{"--frames", "-5"}, "--frames: '-5'"},
        {{"--frames", "12abc"}, "--frames: '12abc'"},
        {{"--frames", "99999999999999999999"}, "--frames: '99999999999999999999'"},
        {{"--size", "720"}, "--size: '720'"},
        {{"--size", "0x960"}, "--size: '0x960'"},
        {{"--size", "720x-1"}, "--size: '720x-1'"},
        {{"--size", "8193x960"}, "--size: '8193x960'"},
        {{"--size", "x960"}, "--size: 'x960'"},
        {{"--size", "720X1280"}, "--size: '720X1280'"},
        {{"--seed", "4294967296"}, "--seed: '4294967296'"},
        {{"--seed", "+3"}, "--seed: '+3'"},
        {{"--ads", "maybe"}, "--ads: 'maybe'"},
        {{"--net", "yes"}, "--net: 'yes'"},
        {{"--data-dir="}, "--data-dir needs a non-empty DIR"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--fast", "--frames", "10", "--mute", "--frames", "x"}, "--frames: 'x'"},
        // Names no file system takes, refused before anything touches them.
        {{"--data-dir", "/tmp/" + std::string(256, 'd') + "/x"}, "has a name longer than 255 bytes"},
        {{"--report", std::string(300, 'r') + ".json"}, "has a name longer than 255 bytes"},
        {{"--screenshot", "/tmp/" + std::string(5000, 's')}, "is longer than 4095 bytes"},
        // What the terminal would take for commands is shown escaped.
        {{"--size", "1\x1b[2J\r\x7f"}, "--size: '1\\x1b[2J\\x0d\\x7f'"},
        {{"--bogus\n--frames"}, "unknown option --bogus\\x0a--frames"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        CommandLine options;
        EXPECT_FALSE(options.parse(c.arguments));
        EXPECT_NE(options.getError().find(c.named), std::string::npos) << options.getError();
        EXPECT_EQ(options.getError().find('\n'), std::string::npos) << options.getError();
        // Where char is signed, bytes from 0x80 up would be negative and fail this check, hence
        // the cast. The bound does not catch 0x7f; the row holding that byte looks for its escaped
        // form instead.
        for (const char byte : options.getError()) EXPECT_GE(static_cast<unsigned char>(byte), 0x20);
        // Searching backwards from position 0 can match only at the very start, so this is a
        // "starts with" test.
        EXPECT_EQ(options.getError().rfind("prismo: ", 0), 0u) << options.getError();
    }
}
