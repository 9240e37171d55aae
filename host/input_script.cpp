/*
 * Turns a text script into a list of timed input events and plays them into the program frame by
 * frame. Loading reads the whole file or pipe, then parsing checks one line at a time; the first
 * bad line drops the events read so far and leaves an error message. Playing relies on what
 * parsing ensured: events in frame order and pointer events in a possible sequence. Input and
 * screenshots walk the same list with a cursor each, so neither uses up the other's events.
 */
#include "host/input_script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <sstream>
#include <utility>

#include "engine/platform/gl_view.h"
#include "engine/scene/director.h"
#include "host/control_names.h"
#include "host/printable_text.h"
#include "host/sdl_input.h"

using engine::KeyCode;
using Kind = ScriptEvent::Kind;

namespace {

// One word of the script language. Its arguments value picks the check that parse runs on the rest
// of the line.
struct Word {
    const char* name;
    Kind kind;
    // Pointer events take two fractions, keys a name, gamepads a number and what the
    // pad did, screenshots a path.
    enum { NOTHING, POINT, KEY_NAME, PAD, PATH } arguments;
};

// The kind given for "pad" is only a start: parsePad replaces it with the one its verb asks for.
constexpr Word kWords[] = {
    {"tap", Kind::TAP, Word::POINT},
    {"down", Kind::DOWN, Word::POINT},
    {"move", Kind::MOVE, Word::POINT},
    {"up", Kind::UP, Word::POINT},
    {"key", Kind::KEY, Word::KEY_NAME},
    {"keydown", Kind::KEY_DOWN, Word::KEY_NAME},
    {"keyup", Kind::KEY_UP, Word::KEY_NAME},
    {"pad", Kind::PAD_PRESS, Word::PAD},
    {"background", Kind::BACKGROUND, Word::NOTHING},
    {"foreground", Kind::FOREGROUND, Word::NOTHING},
    {"screenshot", Kind::SCREENSHOT, Word::PATH},
    {"quit", Kind::QUIT, Word::NOTHING},
};

// Dropping '\r' lets scripts with Windows line ends read like others. Once a first character is
// found, the search for the last one can't fail.
std::string trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The number must fill the whole word: "12x" stops early and is refused, and a value too big for
// 64 bits gives an error.
bool parseFrame(const std::string& text, std::uint64_t& frame)
{
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, frame);
    return !text.empty() && text[0] != '-' && error == std::errc() && stop == end;
}

bool parsePadNumber(const std::string& text, int& pad)
{
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, pad);
    return error == std::errc() && stop == end && pad >= 1 && pad <= 64;
}

// from_chars ignores the locale, so the decimal sign is a point everywhere. It also reads "inf"
// and "nan", which the finite check turns away.
bool parseTilt(const std::string& text, float& value)
{
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end && std::isfinite(value) && value >= -1.f && value <= 1.f;
}

// What follows "pad": "N connect", "N disconnect", "N press B", "N release B" or
// "N stick X". Empty when it reads, else what is wrong.
std::string parsePad(const std::vector<std::string>& arguments, ScriptEvent& event)
{
    const std::string usage =
        "pad needs a pad number and one of: connect, disconnect, press BUTTON, "
        "release BUTTON, stick X (X from -1 to 1)";
    if (arguments.size() < 2 || !parsePadNumber(arguments[0], event.pad)) return usage;
    const std::string& verb = arguments[1];
    // The argument count is part of each verb's test, so "pad 1 connect now" falls through to the
    // usage message.
    if ((verb == "connect" || verb == "disconnect") && arguments.size() == 2) {
        event.kind = verb == "connect" ? Kind::PAD_CONNECT : Kind::PAD_DISCONNECT;
        return {};
    }
    if ((verb == "press" || verb == "release") && arguments.size() == 3) {
        event.kind = verb == "press" ? Kind::PAD_PRESS : Kind::PAD_RELEASE;
        if (!control_names::padButtonNamed(arguments[2], event.button))
            return "pad " + verb + " needs one button name: " + control_names::padButtonList();
        return {};
    }
    if (verb == "stick" && arguments.size() == 3) {
        event.kind = Kind::PAD_STICK;
        if (!parseTilt(arguments[2], event.stick)) return "pad stick needs a tilt from -1 to 1";
        return {};
    }
    return usage;
}

bool parseFraction(const std::string& text, float& value)
{
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end && std::isfinite(value) && value >= 0.f && value <= 1.f;
}

}  // namespace

// Returns false in each case so that parse can report and leave in one statement. Clearing the
// events means a script that is wrong halfway plays none of its first half.
bool InputScript::fail(const std::string& sourceName, int line, const std::string& message)
{
    // The line's own bytes are quoted in the message: a stray escape sequence in a
    // script must not reach the terminal as one.
    error_ = "prismo: " + printableText(shortenedText(sourceName)) + ":" + std::to_string(line) + ": " +
             printableText(message);
    events_.clear();
    return false;
}

bool InputScript::load(const std::string& path)
{
    events_.clear();
    const auto refuse = [&](const std::string& why) {
        error_ = "prismo: --script: cannot read '" + printableText(path) + "': " + why;
        return false;
    };
    // A pipe is a fine script (prismo --script <(make-moves)): it is read until its
    // writer is done. A directory, a device or anything endless is not one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return refuse(std::strerror(errno));
    struct stat info {};
    // Asks about the open descriptor, not the path, so the thing checked is the thing read below.
    if (::fstat(fd, &info) != 0 || !(S_ISREG(info.st_mode) || S_ISFIFO(info.st_mode))) {
        const bool directory = S_ISDIR(info.st_mode);
        ::close(fd);
        return refuse(directory ? "it is a directory" : "it is neither a file nor a pipe");
    }
    std::string text;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        // A signal can interrupt the read before any data comes; that is no failure, so it is
        // tried again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            // Saved first because close may change errno.
            const int error = errno;
            ::close(fd);
            return refuse(std::strerror(error));
        }
        // The end of the file, or for a pipe, the point where its last writer has closed it.
        if (got == 0) break;
        // Tested before appending, so the text never grows past the limit; a script of exactly
        // that size is accepted.
        if (text.size() + static_cast<std::size_t>(got) > kMaxScriptBytes) {
            ::close(fd);
            return refuse("it is longer than " + std::to_string(kMaxScriptBytes >> 20) + " MiB");
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return parse(text, path);
}

bool InputScript::parse(const std::string& text, const std::string& sourceName)
{
    events_.clear();
    error_.clear();
    // Both cursors go back to the start, since they index the list that is about to be rebuilt.
    nextInput_ = nextScreenshot_ = 0;
    std::istringstream lines(text);
    std::string raw;
    int lineNumber = 0;
    bool pointerDown = false;
    // The frame of the latest events and how many it holds so far.
    std::pair<std::uint64_t, std::size_t> framesEvents{0, 0};
    while (std::getline(lines, raw)) {
        ++lineNumber;
        // The comment is cut before trimming, so a line with nothing else becomes empty and is
        // skipped. It also means '#' can't be part of a screenshot's path.
        const std::string line = trimmed(raw.substr(0, raw.find('#')));
        if (line.empty()) continue;
        std::istringstream words(line);
        std::string frameText, name;
        words >> frameText >> name;

        ScriptEvent event;
        event.line = lineNumber;
        if (!parseFrame(frameText, event.frame) || event.frame == 0)
            return fail(sourceName, lineNumber, "'" + shortenedText(frameText) + "' is not a frame number (1 or more)");
        // Equal frames are fine and keep their script order. A step back is refused because
        // playback stops at the first event that lies ahead and would hold up an earlier one
        // behind it.
        if (!events_.empty() && event.frame < events_.back().frame)
            return fail(sourceName, lineNumber,
                        "frame " + std::to_string(event.frame) + " comes after frame " +
                            std::to_string(events_.back().frame) + "; lines go in frame order");
        // Frame order puts a frame's events next to each other, so one running count is enough: a
        // third event on frame 40 takes {40, 2} to {40, 3}. The initial {0, 0} matches nothing, as
        // frame 0 was refused above.
        if (event.frame == framesEvents.first) {
            if (++framesEvents.second > kMaxEventsPerFrame)
                return fail(sourceName, lineNumber,
                            "frame " + std::to_string(event.frame) + " has more than " +
                                std::to_string(kMaxEventsPerFrame) + " events; spread them over frames");
        } else {
            framesEvents = {event.frame, 1};
        }
        const Word* word = nullptr;
        for (const Word& candidate : kWords)
            if (name == candidate.name) word = &candidate;
        if (!word)
            return fail(
                sourceName, lineNumber,
                name.empty() ? "an event is missing after the frame number" : "unknown event '" + shortenedText(name) + "'");
        event.kind = word->kind;

        std::vector<std::string> arguments;
        for (std::string argument; words >> argument;) arguments.push_back(argument);
        switch (word->arguments) {
            case Word::NOTHING:
                if (!arguments.empty()) return fail(sourceName, lineNumber, name + " takes nothing after it");
                break;
            case Word::POINT:
                if (arguments.size() != 2 || !parseFraction(arguments[0], event.point.x) ||
                    !parseFraction(arguments[1], event.point.y))
                    return fail(sourceName, lineNumber,
                                name + " needs two fractions of the screen from 0 to 1: " + name + " X Y");
                break;
            case Word::KEY_NAME: {
                // The lookup runs only for exactly one argument; KEY_NONE afterwards stands for a
                // missing, extra or unknown name.
                if (arguments.size() == 1) event.key = control_names::keyNamed(arguments[0]);
                if (event.key == KeyCode::KEY_NONE)
                    return fail(sourceName, lineNumber,
                                name + " needs one key name: " + control_names::keyList());
                break;
            }
            case Word::PAD:
                if (const std::string wrong = parsePad(arguments, event); !wrong.empty())
                    return fail(sourceName, lineNumber, wrong);
                break;
            // Cuts the path from the line instead of using the split arguments, which would lose
            // its spacing: "40 screenshot my shot.png" gives "my shot.png". Only the frame number
            // precedes the event's name, so the search finds the right place.
            case Word::PATH:
                // The rest of the line, spaces included.
                event.path = trimmed(line.substr(line.find(name) + name.size()));
                if (event.path.empty()) return fail(sourceName, lineNumber, "screenshot needs a file name");
                break;
        }

        // The script's pointer goes down, moves and comes up in that order.
        const bool needsDown = event.kind == Kind::MOVE || event.kind == Kind::UP;
        // A tap is a down and an up of the same touch, so it can't start while that touch is held.
        const bool needsUp = event.kind == Kind::DOWN || event.kind == Kind::TAP;
        if (needsDown && !pointerDown)
            return fail(sourceName, lineNumber, name + " without a touch down before it");
        if (needsUp && pointerDown)
            return fail(sourceName, lineNumber, name + " while the touch is still down (an up is missing)");
        if (event.kind == Kind::DOWN) pointerDown = true;
        // Going to the background cancels the touch that is down.
        if (event.kind == Kind::UP || event.kind == Kind::BACKGROUND) pointerDown = false;
        events_.push_back(std::move(event));
    }
    // A script with no events is valid, and so is one that ends with the touch still down.
    return true;
}

// Plays events due by this frame, each once. With events on frames 3, 5 and 9, a call for 5 plays
// the first two if they are still waiting, and the cursor then rests on the third.
void InputScript::playInput(std::uint64_t frame, SdlInput& input)
{
    for (; nextInput_ < events_.size() && events_[nextInput_].frame <= frame; ++nextInput_) {
        const ScriptEvent& event = events_[nextInput_];
        // Scripts store fractions of the screen; the pixel is worked out only when the event
        // plays.
        const engine::Vec2 pixel = SdlInput::pixelAtFraction(event.point.x, event.point.y);
        switch (event.kind) {
            // Down and up both arrive in one frame, under the touch id that the script's other
            // pointer events use.
            case Kind::TAP:
                input.touchDown(SdlInput::kMouseTouchId, pixel);
                input.touchUp(SdlInput::kMouseTouchId, pixel);
                break;
            case Kind::DOWN:
                input.touchDown(SdlInput::kMouseTouchId, pixel);
                break;
            case Kind::MOVE:
                input.touchMove(SdlInput::kMouseTouchId, pixel);
                break;
            case Kind::UP:
                input.touchUp(SdlInput::kMouseTouchId, pixel);
                break;
            case Kind::KEY:
                input.pressKey(event.key);
                break;
            case Kind::KEY_DOWN:
                input.key(event.key, true);
                break;
            case Kind::KEY_UP:
                input.key(event.key, false);
                break;
            case Kind::PAD_CONNECT:
                input.padConnected(event.pad);
                break;
            case Kind::PAD_DISCONNECT:
                input.padDisconnected(event.pad);
                break;
            case Kind::PAD_PRESS:
            case Kind::PAD_RELEASE:
                input.padButton(event.pad, event.button, event.kind == Kind::PAD_PRESS);
                break;
            case Kind::PAD_STICK:
                input.padStick(event.pad, event.stick);
                break;
            case Kind::BACKGROUND:
                input.enterBackground();
                break;
            case Kind::FOREGROUND:
                input.enterForeground();
                break;
            case Kind::QUIT:
                input.close();
                break;
            // Nothing to send, but the cursor still moves past it; takeScreenshots finds it with
            // its own.
            case Kind::SCREENSHOT:
                break;
        }
    }
}

// Goes through the list apart from playInput, so the caller can take pictures at another point of
// the frame. Other kinds are stepped over, and several screenshots on one frame are taken in
// script order.
void InputScript::takeScreenshots(std::uint64_t frame,
                                  const std::function<void(const std::string& path)>& take)
{
    for (; nextScreenshot_ < events_.size() && events_[nextScreenshot_].frame <= frame; ++nextScreenshot_)
        if (events_[nextScreenshot_].kind == Kind::SCREENSHOT) take(events_[nextScreenshot_].path);
}
