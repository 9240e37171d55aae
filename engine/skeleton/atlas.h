#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/ref_ptr.h"
#include "engine/render/render_types.h"
#include "engine/render/texture2d.h"

namespace engine {

// One picture of an atlas.
struct AtlasPage {
    std::string name;
    // The picture's file, resolved next to the atlas file.
    std::string path;
    int width = 0;
    int height = 0;
};

// A picture packed on a page. Pictures may be packed with their transparent border cut
// off: `width` x `height` is what is on the page, `originalWidth` x `originalHeight` the
// whole picture, and the offset places the packed part's lower-left corner inside it.
struct AtlasRegion {
    std::string name;
    int page = 0;
    // Top-left corner on the page, in pixels from the page's top-left corner.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int originalWidth = 0;
    int originalHeight = 0;
    // From the whole picture's lower-left corner, in pixels, y up.
    int offsetX = 0;
    int offsetY = 0;
    // Texture coordinates of the packed part; v grows downwards as the page's rows do.
    float u = 0.f, v = 0.f, u2 = 0.f, v2 = 0.f;
};

// A texture atlas read from its text file:
//
//   logo.png                 a page: its picture's file name
//   size: 512, 256           the page's size in pixels
//   P                        a region: its name
//     xy: 2, 2               top-left corner on the page
//     size: 180, 220         packed size
//     orig: 184, 224         whole picture size (default: the packed size)
//     offset: 2, 2           packed part inside the whole picture (default: 0, 0)
//     rotate: false          regions are upright: any other value refuses the atlas
//
// Other region properties are ignored. A blank line ends a page; `#` starts a comment
// line. The page pictures are loaded through the texture cache the first time they are
// drawn.
class Atlas {
public:
    // Null (and one log line naming the file) when the file is missing or malformed.
    static std::shared_ptr<Atlas> createFromFile(const std::string& path);
    // Reads atlas text; page pictures are looked for in `directory`. Null and `error`
    // set when the text is malformed.
    static std::shared_ptr<Atlas> parse(const std::string& text, const std::string& directory,
                                        std::string& error);

    Atlas(const Atlas&) = delete;
    Atlas& operator=(const Atlas&) = delete;

    const std::vector<AtlasPage>& getPages() const { return pages_; }
    const std::vector<AtlasRegion>& getRegions() const { return regions_; }
    // Null for a name the atlas does not hold.
    const AtlasRegion* findRegion(const std::string& name) const;

    // The page's texture, loaded on first use (and again after the renderer changed
    // backend); 0 when its picture cannot be read, which is logged once.
    TextureId getTexture(int page) const;

private:
    Atlas() = default;

    struct PageTexture {
        RefPtr<Texture2D> texture;
        bool failed = false;
    };

    std::vector<AtlasPage> pages_;
    std::vector<AtlasRegion> regions_;
    mutable std::vector<PageTexture> textures_;
};

}  // namespace engine
