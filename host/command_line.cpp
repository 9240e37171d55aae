/*
 * Turns the program's arguments into checked settings and supplies the default directories, help
 * page and version text. The parse loop splits an argument into a name and a possible value, and
 * applyOption checks that value before storing it in a member. The first failure goes through one
 * helper that stores the message and returns false, which ends the parse. Settings applied before
 * a failure stay set, so they mean nothing unless the parse succeeded. The directory defaults are
 * worked out from the environment and the program's own location when the object is built, before
 * any option replaces them.
 */
#include "host/command_line.h"

#include <limits.h>
#include <pwd.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <limits>

#include "game/app/playable_screen.h"
#include "host/help_page.h"
#include "host/printable_text.h"
#include "host/program_manual.h"

namespace {

template <typename Number>
bool parseNumber(const std::string& text, Number& out)
{
    // from_chars takes a leading minus for signed types, so signs are turned away here, the same
    // for every number type.
    if (text.empty() || text[0] == '+' || text[0] == '-') return false;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, out);
    // The whole text must be used up: "60x" stops at the x and fails, and a number too large for
    // the type comes back as an error. On failure `out` keeps its value.
    return error == std::errc() && stop == end;
}

std::string withSlash(std::string directory)
{
    // An empty directory stays empty, because adding a slash would turn it into the root.
    if (!directory.empty() && directory.back() != '/') directory += '/';
    return directory;
}

// A path the system cannot take: a name in it longer than a directory entry
// holds, or the whole beyond the longest path. Caught here rather than when the
// program first touches it, deep in its start.
std::string unusablePath(const std::string& path)
{
    // PATH_MAX counts the terminating null byte, so the longest usable path is one byte shorter,
    // as the message says.
    if (path.size() >= PATH_MAX) return "is longer than " + std::to_string(PATH_MAX - 1) + " bytes";
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        // The last name has no slash after it. Its end is the path's size, so the next start lies
        // one past that and ends the loop.
        if (end == std::string::npos) end = path.size();
        if (end - start > NAME_MAX)
            return "has a name longer than " + std::to_string(NAME_MAX) + " bytes ('" +
                   path.substr(start, 24) + "...')";
        start = end + 1;
    }
    // An empty answer means the path passed both length checks; whether it exists is not looked
    // at.
    return {};
}

std::string homeDirectory()
{
    // HOME counts only when it is absolute; otherwise the user's entry in the password database is
    // asked.
    if (const char* home = std::getenv("HOME"); home && home[0] == '/') return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return {};
}

struct DataHome {
    std::string path;  // ending in '/'
    std::string name;  // as a person would write it in a message
};

DataHome defaultDataHome()
{
    // Relative values of XDG_DATA_HOME are to be ignored, as for every XDG variable.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return {withSlash(xdg) + "prismo/", "$XDG_DATA_HOME/prismo"};
    const std::string home = homeDirectory();
    if (!home.empty()) return {withSlash(home) + ".local/share/prismo/", "~/.local/share/prismo"};
    // With no home at all, the data goes in a directory relative to the current one.
    return {"prismo-data/", "prismo-data"};
}

}  // namespace

std::string CommandLine::defaultDataDirectory()
{
    return defaultDataHome().path;
}

std::string CommandLine::defaultDataDirectoryName()
{
    return defaultDataHome().name;
}

std::string CommandLine::defaultResourceDirectory()
{
    // An installed program keeps its resources in <prefix>/share/prismo beside <prefix>/games;
    // the build tree's program has none there and reads what the build made. (The fonts
    // are not among them: they are the font packages'.)
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        // Two steps up from the program: /usr/games/prismo gives /usr/share/prismo.
        const std::filesystem::path installed = program.parent_path().parent_path() / "share" / "prismo";
        // The directory counts as installed only if it holds "physics". The error_code overload
        // reports a failed lookup as false instead of throwing.
        if (std::filesystem::is_directory(installed / "physics", error)) return withSlash(installed.string());
    }
    return withSlash(PRISMO_DEFAULT_RESOURCES);
}

std::string CommandLine::version()
{
    return std::string("prismo ") + PRISMO_VERSION + "\n";
}

std::string CommandLine::help() const
{
    // The directories may come from the environment: no byte of them drives the terminal.
    return HelpPage::text(printableText(dataDirectory_), printableText(resourceDirectory_));
}

bool CommandLine::fail(const std::string& message)
{
    // The message may quote raw arguments, so it is made printable here, once for every caller.
    error_ = "prismo: " + printableText(message) + " (prismo --help lists the options)";
    return false;
}

bool CommandLine::parse(const std::vector<std::string>& arguments)
{
    error_.clear();
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument.empty() || argument[0] != '-')
            return fail("unexpected argument '" + shortenedText(argument) + "'");
        // Both "--frames 60" and "--frames=60".
        std::string name = argument;
        std::optional<std::string> inlineValue;
        if (const std::size_t equals = argument.find('='); equals != std::string::npos) {
            name = argument.substr(0, equals);
            inlineValue = argument.substr(equals + 1);
        }
        // Points into inlineValue or the arguments, so it is good only for this turn of the loop.
        const std::string* value = inlineValue ? &*inlineValue : nullptr;
        // An option right after a valued one means its value is missing.
        if (!value && i + 1 < arguments.size() && arguments[i + 1].rfind("--", 0) != 0)
            value = &arguments[i + 1];
        bool usedValue = false;
        if (!applyOption(name, value, usedValue)) return false;
        // Catches "--mute=1": a flag never sets usedValue, so its inline value would otherwise be
        // dropped silently.
        if (inlineValue && !usedValue) return fail(name + " takes no value");
        // Skips the next argument only if the option consumed it. In "--fast 60" the 60 is left,
        // and the next turn rejects it as unexpected.
        if (usedValue && !inlineValue) ++i;
        // Help or version ends the parse with success, so arguments after it are not checked.
        if (help_ || version_) return true;
    }
    return true;
}

// Applies one option. `value` is only a candidate and may be null or the following argument;
// usedValue tells the caller whether it was taken.
bool CommandLine::applyOption(const std::string& name, const std::string* value, bool& usedValue)
{
    // The manual names every option; what each one sets is here.
    const ManualOption* option = ProgramManual::findOption(name);
    if (!option) return fail("unknown option " + shortenedText(name));
    struct Flag {
        const char* name;
        bool CommandLine::*member;
    };
    static constexpr Flag kFlags[] = {
        {"--headless", &CommandLine::headless_},
        {"--fast", &CommandLine::fast_},
        {"--mute", &CommandLine::mute_},
        {"--autoplay", &CommandLine::autoplay_},
        {"--physics-debug", &CommandLine::physicsDebug_},
        {"--help", &CommandLine::help_},
        {"--version", &CommandLine::version_},
    };
    // An option whose manual entry names no value is a flag; the table maps it to the member it
    // turns on.
    if (option->value.empty()) {
        for (const Flag& flag : kFlags) {
            if (option->name == flag.name) {
                this->*flag.member = true;
                return true;
            }
        }
        return fail("unknown option " + name);
    }
    if (!value) return fail(name + " needs a value: " + name + " " + option->value);
    // Set before the checks, since from here on the value belongs to this option even if it proves
    // bad.
    usedValue = true;
    const std::string& v = *value;
    const auto bad = [&](const std::string& why) {
        return fail(name + ": '" + shortenedText(v) + "' " + why);
    };

    if (option->name == "--size") {
        const std::size_t x = v.find('x');
        int width = 0, height = 0;
        // Splits at the first x, so "540x960x2" leaves "960x2" for the height, which fails to
        // parse.
        if (x == std::string::npos || !parseNumber(v.substr(0, x), width) ||
            !parseNumber(v.substr(x + 1), height))
            return bad("is not WIDTHxHEIGHT in pixels, e.g. 540x960");
        if (!PlayableScreen::fits(width, height))
            return bad("is a size the game cannot lay out: " + PlayableScreen::limits() + ", e.g. 540x960");
        // Stored only after both numbers and their combination pass, so a bad size leaves the
        // earlier one whole.
        width_ = width;
        height_ = height;
    } else if (option->name == "--frames") {
        std::uint64_t frames = 0;
        if (!parseNumber(v, frames) || frames == 0) return bad("is not a whole number of frames, 1 or more");
        frames_ = frames;
    } else if (option->name == "--seed") {
        std::uint32_t seed = 0;
        if (!parseNumber(v, seed))
            return bad("is not a whole number from 0 to " +
                       std::to_string(std::numeric_limits<std::uint32_t>::max()));
        seed_ = seed;
    } else if (option->name == "--ads") {
        if (v == "ready")
            ads_ = Ads::READY;
        else if (v == "none")
            ads_ = Ads::NONE;
        else if (v == "fail")
            ads_ = Ads::FAIL;
        else
            return bad("is not one of ready, none, fail");
    } else if (option->name == "--net") {
        if (v == "on")
            networkOn_ = true;
        else if (v == "off")
            networkOn_ = false;
        else
            return bad("is not on or off");
    } else {
        // The remaining options all take a path, so the empty and length checks are shared before
        // the name is matched.
        if (v.empty()) return fail(name + " needs a non-empty " + option->value);
        if (const std::string why = unusablePath(v); !why.empty()) return bad(why);
        if (option->name == "--data-dir") {
            dataDirectory_ = withSlash(v);
            dataDirectoryGiven_ = true;
        } else if (option->name == "--resources")
            resourceDirectory_ = withSlash(v);
        else if (option->name == "--script")
            scriptFile_ = v;
        else if (option->name == "--screenshot")
            screenshotFile_ = v;
        else if (option->name == "--report")
            reportFile_ = v;
        else if (option->name == "--record")
            recordFile_ = v;
        else
            return fail("unknown option " + name);
    }
    return true;
}
