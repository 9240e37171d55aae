// Input scripts: any text is read or refused naming the line, in one line of
// printable text, and what is read goes in frame order with every point on screen.
#include "fuzz/support/fuzz_support.h"
#include "host/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using prismo::fuzz::require;
    InputScript script;
    if (!script.parse(prismo::fuzz::text(data, size), "fuzz.txt")) {
        const std::string& error = script.getError();
        require(error.rfind("prismo: fuzz.txt:", 0) == 0, "a refusal does not name the script and line");
        for (const char c : error)
            require(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f, "a refusal holds a control byte");
        require(script.getEvents().empty(), "a refused script kept events");
        return 0;
    }
    std::uint64_t last = 0;
    for (const ScriptEvent& event : script.getEvents()) {
        require(event.frame >= 1 && event.frame >= last, "events out of frame order");
        last = event.frame;
        require(event.point.x >= 0.f && event.point.x <= 1.f && event.point.y >= 0.f && event.point.y <= 1.f,
                "a point off the screen");
        if (event.kind == ScriptEvent::Kind::SCREENSHOT)
            require(!event.path.empty(), "a screenshot with no file");
    }
    return 0;
}
