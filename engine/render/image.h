#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/ref.h"

namespace engine {

// A picture in memory: RGBA, 8 bits a channel, rows from the top. Pictures loaded from
// files have their colour premultiplied by alpha, as textures want it.
class Image : public Ref {
public:
    // The most pixels a picture read from a file or from bytes may declare: four times the
    // largest page the game draws, and a bound on what a picture from the network can
    // make us allocate (64 MiB of RGBA).
    static constexpr std::uint64_t kMaxPixels = std::uint64_t{4096} * 4096;

    static Image* create();

    // A PNG, JPEG, BMP or WebP picture by resource name or path; false and one log line
    // naming the file when it is missing or unreadable.
    bool initWithImageFile(const std::string& filename);
    // The same from bytes in memory. A picture whose header declares more than kMaxPixels
    // is refused (with one log line) before anything is decoded.
    bool initWithImageData(const std::uint8_t* data, std::size_t size);
    // The picture file's bytes decoded to premultiplied RGBA, rows from the top, without
    // an Image: safe on any thread. False, with SDL's error saying why, for bytes that are no
    // picture we decode or a picture over kMaxPixels; `logRefusal` logs the latter too.
    static bool decode(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& rgba,
                       int& width, int& height, bool logRefusal = false);
    // Takes `rgba` (width * height * 4 bytes) as it is.
    bool initWithRawData(std::vector<std::uint8_t> rgba, int width, int height, bool premultipliedAlpha);

    // Writes a PNG at `path` (absolute, or relative to the writable directory), in one
    // step: a reader finds the old file or the whole new one. Premultiplied colour is
    // divided back out, since PNG keeps straight alpha. `withAlpha` false writes
    // every pixel opaque.
    bool saveToFile(const std::string& path, bool withAlpha = true) const;

    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    bool isEmpty() const { return width_ <= 0 || height_ <= 0; }
    bool hasPremultipliedAlpha() const { return premultiplied_; }
    const std::vector<std::uint8_t>& getData() const { return data_; }
    // The pixel at (x, y) counted from the top-left corner; transparent outside.
    Color4B getPixel(int x, int y) const;

    // The pixel size in the header of the PNG file at `path`, without decoding it; false
    // when the file is not there or is not a PNG.
    static bool readPngSize(const std::string& path, int& width, int& height);
    // Reverses the order of the rows of an RGBA buffer (GL reads from the bottom up).
    static void flipRows(std::vector<std::uint8_t>& rgba, int width, int height);

private:
    Image() = default;

    std::vector<std::uint8_t> data_;
    int width_ = 0;
    int height_ = 0;
    bool premultiplied_ = false;
};

}  // namespace engine
