#include "host/script_recorder.h"

#include <cstdio>

#include "host/control_names.h"
#include "host/printable_text.h"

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
    path_ = path;
    error_.clear();
    std::string why;
    if (!out_.open(path, why)) {
        fail(why);
        return false;
    }
    frame_ = std::move(frame);
    const std::string size = std::to_string(static_cast<int>(frameSize.width)) + "x" +
                             std::to_string(static_cast<int>(frameSize.height));
    return write("# recorded by prismo; replay with: prismo --seed " + std::to_string(seed) + " --size " +
                 size + " --script FILE\n# seed " + std::to_string(seed) + "\n");
}

bool ScriptRecorder::close()
{
    std::string why;
    if (!out_.close(why)) fail(why);
    return error_.empty();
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
    if (!out_.isOpen()) return;
    // Written at once, unbuffered: a recording is most wanted from a run that ends badly.
    // Scripts count frames from 1; what comes before the first frame reaches it.
    const std::uint64_t frame = frame_ ? frame_() : 1;
    write(std::to_string(frame ? frame : 1) + " " + event + "\n");
}

bool ScriptRecorder::write(const std::string& text)
{
    std::string why;
    if (out_.write(text, why)) return true;
    fail(why);
    out_.close(why);
    return false;
}

void ScriptRecorder::fail(const std::string& why)
{
    if (error_.empty()) error_ = "prismo: cannot write the recording " + quotedPath(path_) + ": " + why;
}
