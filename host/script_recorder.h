#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/geometry.h"
#include "engine/input/event.h"
#include "host/output_stream.h"
#include "host/pad_button.h"

// Writes every input the program receives as an input script, by frame, so that
// `prismo --seed N --script FILE` replays the same game: a game played by hand that
// shows a fault can be handed over as one small file. Points are written as fractions
// of the frame with enough digits that they read back as the very same numbers.
class ScriptRecorder {
public:
    using FrameSource = std::function<std::uint64_t()>;

    // Opens the file as the program's other outputs are (a FIFO nobody reads, a
    // directory are refused) and writes the header with the seed and size; false,
    // with getError() naming the file and the reason, when that cannot be done.
    bool open(const std::string& path, std::uint32_t seed, const engine::Size& frameSize, FrameSource frame);
    bool isOpen() const { return out_.isOpen(); }
    // The one-line message of the first failure; empty while all went well. After a
    // failed write nothing more is recorded, and the file ends on its last whole line.
    const std::string& getError() const { return error_; }
    // Closes the file; false (with getError() set) when that, or a write before it, failed.
    bool close();

    void touchDown(const engine::Vec2& fraction) { point("down", fraction); }
    void touchMove(const engine::Vec2& fraction) { point("move", fraction); }
    void touchUp(const engine::Vec2& fraction) { point("up", fraction); }
    void key(engine::KeyCode code, bool pressed);
    void background() { line("background"); }
    void foreground() { line("foreground"); }
    void quit() { line("quit"); }

    void padConnected(int pad);
    void padDisconnected(int pad);
    void padButton(int pad, PadButton button, bool pressed);
    void padStick(int pad, float x);

private:
    void point(const char* what, const engine::Vec2& fraction);
    void line(const std::string& event);
    bool write(const std::string& text);
    void fail(const std::string& why);

    OutputStream out_;
    std::string path_;
    std::string error_;
    FrameSource frame_;
};
