#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/input/event.h"
#include "host/pad_button.h"

class SdlInput;

// One line of an input script.
struct ScriptEvent {
    enum class Kind {
        TAP,
        DOWN,
        MOVE,
        UP,
        KEY,
        KEY_DOWN,
        KEY_UP,
        PAD_CONNECT,
        PAD_DISCONNECT,
        PAD_PRESS,
        PAD_RELEASE,
        PAD_STICK,
        BACKGROUND,
        FOREGROUND,
        SCREENSHOT,
        QUIT
    };

    std::uint64_t frame = 0;
    Kind kind = Kind::TAP;
    // Fractions of the screen from its top-left corner (pointer events).
    engine::Vec2 point;
    engine::KeyCode key = engine::KeyCode::KEY_NONE;
    // Gamepad events: the pad's number (1 for the first), the button, the left
    // stick's sideways tilt from -1 (full left) to 1.
    int pad = 0;
    PadButton button = PadButton::A;
    float stick = 0.f;
    // The picture to write (screenshots).
    std::string path;
    int line = 0;
};

// Input played by frame number, one event a line; `#` starts a comment:
//
//   120 tap 0.5 0.6        a touch down and up at once
//   130 down 0.3 0.8       140 move 0.6 0.8       150 up 0.6 0.8
//   200 key back           205 keydown left       230 keyup left
//   240 pad 1 connect      241 pad 1 press a      242 pad 1 release a
//   250 pad 1 stick -0.5   270 pad 1 disconnect
//   260 background         300 foreground
//   310 screenshot out.png (after frame 310)      400 quit (as closing the window)
//
// Frame 1 is the first frame of the run. Lines come in frame order; within a frame
// they happen in the order written, before the frame runs, except screenshots, which
// are taken once it is drawn. The script's pointer is the mouse.
class InputScript {
public:
    // Reads a whole script. False on the first bad line; `getError()` then names the
    // source and the line ("moves.txt:12: ...").
    bool parse(const std::string& text, const std::string& sourceName = "script");
    // Reads the script at `path`: a file or a pipe of at most kMaxScriptBytes.
    // False, with `getError()` saying why, for anything else.
    bool load(const std::string& path);
    // Hours of input at 60 frames a second, and far less than memory.
    static constexpr std::size_t kMaxScriptBytes = 16u << 20;
    // Events one frame may hold: sixty times what a fast mouse and a pad give in a frame
    // together, while a frame of them still runs in a blink.
    static constexpr std::size_t kMaxEventsPerFrame = 1000;
    const std::string& getError() const { return error_; }
    const std::vector<ScriptEvent>& getEvents() const { return events_; }

    // Hands everything but the screenshots written for `frame` (and any earlier frame
    // not yet played) to the input, as real input would arrive. Frames are played in
    // increasing order.
    void playInput(std::uint64_t frame, SdlInput& input);
    // The screenshots of `frame` and of any earlier frame not yet taken, in order.
    void takeScreenshots(std::uint64_t frame, const std::function<void(const std::string& path)>& take);

private:
    bool fail(const std::string& sourceName, int line, const std::string& message);

    std::vector<ScriptEvent> events_;
    std::string error_;
    std::size_t nextInput_ = 0;
    std::size_t nextScreenshot_ = 0;
};
