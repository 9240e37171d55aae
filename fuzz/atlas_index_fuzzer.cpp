// The atlas index of a resolution folder: any text is read or refused with a reason,
// a refused one leaves nothing behind, and one that is read describes frames that can
// be cut from its pages and reads back the same once written out.
#include <cmath>

#include "engine/render/texture_atlas_index.h"
#include "fuzz/support/fuzz_support.h"

namespace {

using engine::TextureAtlasIndex;
using prismo::fuzz::require;

bool sameFrames(const TextureAtlasIndex& a, const TextureAtlasIndex& b)
{
    if (a.pages != b.pages || a.frames.size() != b.frames.size()) return false;
    for (const auto& [name, frame] : a.frames) {
        const auto other = b.frames.find(name);
        if (other == b.frames.end()) return false;
        const TextureAtlasIndex::Frame& f = other->second;
        if (f.page != frame.page || !(f.rect == frame.rect) || f.mesh.points != frame.mesh.points ||
            f.mesh.indices != frame.mesh.indices)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text = prismo::fuzz::text(data, size);
    TextureAtlasIndex index;
    std::string error;
    if (!index.parse(text, error)) {
        require(!error.empty(), "an index was refused without a reason");
        require(index.pages.empty() && index.frames.empty(), "a refused index left frames behind");
        return 0;
    }
    require(error.empty(), "an index was read with a reason to refuse it");
    // No frame costs more than the text that described it.
    std::size_t numbers = 0;
    for (const auto& [name, frame] : index.frames) {
        require(!name.empty() && name.find_first_of(" \t\n\r\v\f") == std::string::npos,
                "a frame name holds a space");
        require(frame.page < index.pages.size(), "a frame on a page the index does not have");
        const engine::Rect& r = frame.rect;
        require(std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && r.origin.x >= 0.f &&
                    r.origin.y >= 0.f && r.size.width > 0.f && r.size.height > 0.f,
                "a frame whose rectangle no page has");
        for (const engine::Vec2& p : frame.mesh.points)
            require(p.x >= 0.f && p.x <= 1.f && p.y >= 0.f && p.y <= 1.f,
                    "an outline point outside its picture");
        require(frame.mesh.indices.size() % 3 == 0, "an outline of broken triangles");
        for (const std::uint16_t i : frame.mesh.indices)
            require(i < frame.mesh.points.size(), "an outline index past its points");
        numbers += 2 * frame.mesh.points.size() + frame.mesh.indices.size();
    }
    require(numbers <= size / 2, "an index holds more numbers than its text");

    TextureAtlasIndex again;
    const std::string written = index.toString();
    require(again.parse(written, error), "a written index cannot be read back");
    require(sameFrames(index, again), "a written index reads back different");
    require(again.toString() == written, "an index is written differently the second time");
    return 0;
}
