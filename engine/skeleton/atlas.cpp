/*
 * Reads a text atlas into pages and regions, then hands out page textures on demand. Parsing goes
 * line by line, with the current page and region deciding what a line means; a second pass then
 * fills defaults, checks every rectangle and derives texture coordinates, since a region's
 * properties may come in any order. Any error drops the whole atlas, so callers never see a
 * half-read one. Textures are loaded lazily, one slot for each page.
 */
#include "engine/skeleton/atlas.h"

#include <charconv>
#include <sstream>

#include "engine/base/log.h"
#include "engine/io/file_utils.h"
#include "engine/render/texture_cache.h"

namespace engine {

namespace {

// The carriage return is trimmed too: getline leaves it on lines ending in CRLF, where it would
// spoil names and keep blank lines from looking empty.
std::string trim(const std::string& s)
{
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// "a, b" into two whole numbers.
bool parsePair(const std::string& text, int& a, int& b)
{
    const auto comma = text.find(',');
    if (comma == std::string::npos) return false;
    const std::string first = trim(text.substr(0, comma));
    const std::string second = trim(text.substr(comma + 1));
    const auto r1 = std::from_chars(first.data(), first.data() + first.size(), a);
    const auto r2 = std::from_chars(second.data(), second.data() + second.size(), b);
    // Both numbers must use up their whole text, so "180, 220px" fails, as does an empty half or a
    // value too large for int.
    return r1.ec == std::errc() && r1.ptr == first.data() + first.size() && r2.ec == std::errc() &&
           r2.ptr == second.data() + second.size();
}

// Keeps the trailing slash so a page name can be appended directly: "ui/logo.atlas" gives "ui/",
// and a bare file name gives an empty string.
std::string directoryOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

std::shared_ptr<Atlas> Atlas::createFromFile(const std::string& path)
{
    const std::string fullPath = FileUtils::getInstance().fullPathForFilename(path);
    if (fullPath.empty()) {
        log("Atlas: cannot find \"%s\"", path.c_str());
        return nullptr;
    }
    const std::string text = FileUtils::getInstance().getStringFromFile(fullPath);
    std::string error;
    auto atlas = parse(text, directoryOf(fullPath), error);
    if (!atlas) log("Atlas: \"%s\": %s", path.c_str(), error.c_str());
    return atlas;
}

std::shared_ptr<Atlas> Atlas::parse(const std::string& text, const std::string& directory, std::string& error)
{
    std::shared_ptr<Atlas> atlas(new Atlas());
    std::istringstream in(text);
    std::string raw;
    int lineNumber = 0;
    bool inPage = false;
    AtlasRegion* region = nullptr;
    auto fail = [&](const std::string& what) {
        error = "line " + std::to_string(lineNumber) + ": " + what;
        return nullptr;
    };

    while (std::getline(in, raw)) {
        ++lineNumber;
        const std::string line = trim(raw);
        if (line.empty()) {
            // After a blank line the next line without a colon names a page; without one it would
            // name a region of the current page.
            inPage = false;
            region = nullptr;
            continue;
        }
        // Skipped without touching the state, so a comment line, unlike a blank one, may stand in
        // the middle of a page.
        if (line[0] == '#') continue;
        const auto colon = line.find(':');
        if (colon == std::string::npos) {
            if (!inPage) {
                AtlasPage page;
                page.name = line;
                page.path = directory + line;
                atlas->pages_.push_back(page);
                inPage = true;
                region = nullptr;
            } else {
                // The size must come before the page's first region. The second pass divides by
                // it, and this check keeps it above zero for every page that has regions.
                if (atlas->pages_.back().width <= 0)
                    return fail("page \"" + atlas->pages_.back().name + "\" has no size");
                if (atlas->findRegion(line)) return fail("region \"" + line + "\" named twice");
                AtlasRegion r;
                r.name = line;
                r.page = static_cast<int>(atlas->pages_.size()) - 1;
                // Marks that no "orig" has been read; the second pass then copies the packed size,
                // which may not be known yet here.
                r.originalWidth = -1;
                atlas->regions_.push_back(r);
                // Taken afresh after each push_back, which may move the regions and leave an older
                // pointer dangling.
                region = &atlas->regions_.back();
            }
            continue;
        }
        if (!inPage) return fail("a property outside any page");
        const std::string key = trim(line.substr(0, colon));
        const std::string value = trim(line.substr(colon + 1));
        int a = 0, b = 0;
        if (!region) {
            if (key == "size") {
                if (!parsePair(value, a, b) || a <= 0 || b <= 0) return fail("bad page size");
                atlas->pages_.back().width = a;
                atlas->pages_.back().height = b;
            }
            // Other page properties (filters, formats) are not ours to choose: ignored.
            continue;
        }
        // Pages packed with turned regions would need every quad's texture corners turned as
        // well; we draw regions upright only, so such an atlas is refused rather than drawn
        // sideways.
        if (key == "rotate") {
            if (value != "false" && value != "0")
                return fail("region \"" + region->name + "\" is rotated (\"rotate: " + value +
                            "\"); only upright regions can be drawn");
            continue;
        }
        // Unknown keys are passed over before their value is parsed, so they need not hold a pair
        // of numbers.
        if (key != "xy" && key != "size" && key != "orig" && key != "offset") continue;
        if (!parsePair(value, a, b)) return fail("bad \"" + key + "\" of region \"" + region->name + "\"");
        if (key == "xy") {
            region->x = a;
            region->y = b;
        } else if (key == "size") {
            region->width = a;
            region->height = b;
        } else if (key == "orig") {
            region->originalWidth = a;
            region->originalHeight = b;
        } else {
            region->offsetX = a;
            region->offsetY = b;
        }
    }

    for (AtlasRegion& r : atlas->regions_) {
        const AtlasPage& page = atlas->pages_[static_cast<std::size_t>(r.page)];
        if (r.originalWidth < 0) {
            r.originalWidth = r.width;
            r.originalHeight = r.height;
        }
        // Compared without adding, so that numbers near int's end cannot wrap round.
        if (r.width <= 0 || r.height <= 0 || r.x < 0 || r.y < 0 || r.x > page.width - r.width ||
            r.y > page.height - r.height) {
            error = "region \"" + r.name + "\" does not lie on its page";
            return nullptr;
        }
        // The offset may use only the border that was cut off: with 180 packed out of 184 original
        // pixels, offsetX can be 0 to 4.
        if (r.offsetX < 0 || r.offsetY < 0 || r.originalWidth < r.width || r.originalHeight < r.height ||
            r.offsetX > r.originalWidth - r.width || r.offsetY > r.originalHeight - r.height) {
            error = "region \"" + r.name + "\" does not fit its original size";
            return nullptr;
        }
        // Pixels become shares of the page: x 2 and width 180 on a page 512 wide give u = 2/512
        // and u2 = 182/512. The bounds check above also keeps these sums from overflowing.
        r.u = static_cast<float>(r.x) / page.width;
        r.v = static_cast<float>(r.y) / page.height;
        r.u2 = static_cast<float>(r.x + r.width) / page.width;
        r.v2 = static_cast<float>(r.y + r.height) / page.height;
    }
    if (atlas->pages_.empty()) {
        error = "no pages";
        return nullptr;
    }
    // One empty slot for each page, matched by index; getTexture checks its page number against
    // this count.
    atlas->textures_.resize(atlas->pages_.size());
    return atlas;
}

// A linear search by exact name, also used while parsing to refuse duplicates. The pointer refers
// into the atlas, so it must not outlive it.
const AtlasRegion* Atlas::findRegion(const std::string& name) const
{
    for (const AtlasRegion& region : regions_)
        if (region.name == name) return &region;
    return nullptr;
}

TextureId Atlas::getTexture(int page) const
{
    if (page < 0 || static_cast<std::size_t>(page) >= textures_.size()) return 0;
    PageTexture& slot = textures_[static_cast<std::size_t>(page)];
    if (slot.failed) return 0;
    // A texture whose name has become 0 no longer counts as loaded and falls through to be
    // requested from the cache again.
    if (slot.texture && slot.texture->getName() != 0) return slot.texture->getName();
    // The cache logs the file it could not read; a page that failed once is not retried
    // every frame.
    slot.texture = TextureCache::getInstance().addImage(pages_[static_cast<std::size_t>(page)].path);
    slot.failed = !slot.texture;
    return slot.texture ? slot.texture->getName() : 0;
}

}  // namespace engine
