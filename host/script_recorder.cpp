#include "host/script_recorder.h"

#include <cstdio>

#include "host/control_names.h"

namespace {

// Nine significant digits bring any float back unchanged.
std::string exact(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

}  // namespace

bool ScriptRecorder::open(const std::string& path, std::uint32_t seed, const engine::Size& frameSize,
                          FrameSource frame)
{
    out_.open(path, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!out_) {
        error_ = "prismo: --record: cannot write '" + path + "'";
        return false;
    }
    frame_ = std::move(frame);
    out_ << "# recorded by prismo; replay with: prismo --seed " << seed << " --size "
         << static_cast<int>(frameSize.width) << "x" << static_cast<int>(frameSize.height)
         << " --script FILE\n"
         << "# seed " << seed << "\n";
    out_.flush();
    return static_cast<bool>(out_);
}

void ScriptRecorder::key(engine::KeyCode code, bool pressed)
{
    // A press and its release are kept apart, since a key held over frames is not a tap.
    if (const char* name = control_names::keyName(code))
        line(std::string(pressed ? "keydown " : "keyup ") + name);
}

void ScriptRecorder::padConnected(int pad)
{
    line("pad " + std::to_string(pad) + " connect");
}

void ScriptRecorder::padDisconnected(int pad)
{
    line("pad " + std::to_string(pad) + " disconnect");
}

void ScriptRecorder::padButton(int pad, PadButton button, bool pressed)
{
    line("pad " + std::to_string(pad) + (pressed ? " press " : " release ") +
         control_names::padButtonName(button));
}

void ScriptRecorder::padStick(int pad, float x)
{
    line("pad " + std::to_string(pad) + " stick " + exact(x));
}

void ScriptRecorder::point(const char* what, const engine::Vec2& fraction)
{
    line(std::string(what) + " " + exact(fraction.x) + " " + exact(fraction.y));
}

void ScriptRecorder::line(const std::string& event)
{
    if (!out_.is_open()) return;
    // Flushed at once: a recording is most wanted from a run that ends badly.
    // Scripts count frames from 1; what comes before the first frame reaches it.
    const std::uint64_t frame = frame_ ? frame_() : 1;
    out_ << (frame ? frame : 1) << " " << event << "\n";
    out_.flush();
}
