#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/base/ref_ptr.h"
#include "engine/render/image.h"
#include "tests/support/temp_dir.h"

namespace prismo::test {

// The bytes of a PNG of `width` x `height` opaque pixels of one colour, as a web
// server would send them.
inline std::string pngBytes(int width, int height, std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < width * height; ++i) rgba.insert(rgba.end(), {red, green, blue, 255});
    engine::RefPtr<engine::Image> image = engine::Image::create();
    image->initWithRawData(rgba, width, height, true);
    TempDir dir;
    const std::string path = (dir.path() / "picture.png").string();
    if (!image->saveToFile(path)) return std::string();
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace prismo::test
