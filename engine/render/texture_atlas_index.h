#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/render/sprite_mesh.h"

namespace engine {

// Where the pictures of one resolution folder were packed at build time: the atlas
// pages, and for each picture (by its name in the folder, "shop/back.png") its page, its
// rectangle in pixels from the page's top-left corner and its outline.
class TextureAtlasIndex {
public:
    // The index file every packed folder holds.
    static constexpr const char* kFileName = "atlas.txt";

    struct Frame {
        std::size_t page = 0;
        Rect rect;
        SpriteMesh mesh;
    };

    // Reads an index; false (the index left empty, and `error` saying where and what is
    // wrong) for text that is not one. No count is believed beyond what the text can hold.
    bool parse(const std::string& text, std::string& error);
    std::string toString() const;

    // Page file names, relative to the folder of the index.
    std::vector<std::string> pages;
    std::map<std::string, Frame> frames;
};

}  // namespace engine
