/*
 * Turns an atlas index into text and back, as words separated by white space. toString() writes
 * the fields in the order in which parse() reads them, so a change to one needs the same change in
 * the other. The page numbers and corner indices are checked while reading, which lets users of
 * the index look them up directly.
 */
#include "engine/render/texture_atlas_index.h"

#include <sstream>

namespace engine {

namespace {

constexpr const char* kMagic = "prismo-atlas";
constexpr int kVersion = 1;

}  // namespace

// One line per page ("page FILE") and per picture ("frame NAME PAGE X Y W H POINTS
// x y ... INDICES i ..."); names never hold spaces.
bool TextureAtlasIndex::parse(const std::string& text)
{
    pages.clear();
    frames.clear();
    std::istringstream in(text);
    std::string magic;
    int version = 0;
    if (!(in >> magic >> version) || magic != kMagic || version != kVersion) return false;
    std::string word;
    while (in >> word) {
        if (word == "page") {
            std::string file;
            if (!(in >> file)) break;
            pages.push_back(file);
            continue;
        }
        if (word != "frame") break;
        std::string name;
        Frame frame;
        float x = 0, y = 0, w = 0, h = 0;
        std::size_t points = 0, indices = 0;
        // Pages count from 0 and must be listed before the frames that use them: after two page
        // lines, 0 and 1 pass and 2 stops the loop.
        if (!(in >> name >> frame.page >> x >> y >> w >> h >> points) || frame.page >= pages.size()) break;
        frame.rect = Rect(x, y, w, h);
        frame.mesh.points.resize(points);
        for (Vec2& p : frame.mesh.points) in >> p.x >> p.y;
        if (!(in >> indices)) break;
        frame.mesh.indices.resize(indices);
        bool valid = true;
        for (std::uint16_t& i : frame.mesh.indices) {
            in >> i;
            // With 4 points the valid indices are 0 to 3. Failed reads are caught once, after the
            // loop.
            valid = valid && i < points;
        }
        if (!in || !valid || indices % 3 != 0) break;
        // A name that appears twice keeps its last frame.
        frames[name] = std::move(frame);
    }
    if (!in.eof()) {
        pages.clear();
        frames.clear();
        return false;
    }
    return true;
}

std::string TextureAtlasIndex::toString() const
{
    std::ostringstream out;
    // Nine significant digits are enough for a float to read back as the same value.
    out.precision(9);
    out << kMagic << ' ' << kVersion << '\n';
    for (const std::string& page : pages) out << "page " << page << '\n';
    for (const auto& [name, frame] : frames) {
        out << "frame " << name << ' ' << frame.page << ' ' << frame.rect.origin.x << ' '
            << frame.rect.origin.y << ' ' << frame.rect.size.width << ' ' << frame.rect.size.height << ' '
            << frame.mesh.points.size();
        for (const Vec2& p : frame.mesh.points) out << ' ' << p.x << ' ' << p.y;
        out << ' ' << frame.mesh.indices.size();
        for (std::uint16_t i : frame.mesh.indices) out << ' ' << i;
        out << '\n';
    }
    return out.str();
}

}  // namespace engine
