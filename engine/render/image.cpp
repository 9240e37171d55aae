#include "engine/render/image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/base/log.h"
#include "engine/io/file_utils.h"

namespace engine {

namespace {

std::uint8_t premultiply(std::uint8_t channel, std::uint8_t alpha)
{
    return static_cast<std::uint8_t>((channel * alpha + 127) / 255);
}

std::uint8_t unpremultiply(std::uint8_t channel, std::uint8_t alpha)
{
    if (alpha == 0) return 0;
    const int straight = (channel * 255 + alpha / 2) / alpha;
    return static_cast<std::uint8_t>(straight > 255 ? 255 : straight);
}

}  // namespace

Image* Image::create()
{
    auto* image = new Image();
    image->autorelease();
    return image;
}

bool Image::initWithImageFile(const std::string& filename)
{
    const FileUtils& files = FileUtils::getInstance();
    const std::string path = files.fullPathForFilename(filename);
    const std::vector<unsigned char> bytes =
        path.empty() ? std::vector<unsigned char>() : files.getDataFromFile(path);
    if (bytes.empty()) {
        log("Image: cannot find or read \"%s\"", filename.c_str());
        return false;
    }
    if (!initWithImageData(bytes.data(), bytes.size())) {
        log("Image: \"%s\" is not a picture we can read: %s", filename.c_str(), SDL_GetError());
        return false;
    }
    return true;
}

bool Image::initWithImageData(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::uint8_t> pixels;
    int width = 0, height = 0;
    if (!decode(data, size, pixels, width, height)) return false;
    return initWithRawData(std::move(pixels), width, height, true);
}

bool Image::decode(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& pixels, int& width,
                   int& height)
{
    if (!data || size == 0 || size > static_cast<std::size_t>(INT32_MAX)) return false;
    SDL_RWops* source = SDL_RWFromConstMem(data, static_cast<int>(size));
    SDL_Surface* loaded = source ? IMG_Load_RW(source, 1) : nullptr;
    if (!loaded) return false;
    // A PNG with alpha already decodes as RGBA: no second copy of a large picture.
    SDL_Surface* rgba = loaded;
    if (loaded->format->format != SDL_PIXELFORMAT_RGBA32) {
        rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        if (!rgba) return false;
    }

    width = rgba->w;
    height = rgba->h;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    pixels.assign(rowBytes * static_cast<std::size_t>(height), 0);
    SDL_LockSurface(rgba);
    for (int y = 0; y < height; ++y)
        std::memcpy(
            pixels.data() + static_cast<std::size_t>(y) * rowBytes,
            static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
            rowBytes);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);

    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        const std::uint8_t a = pixels[i + 3];
        if (a == 255) continue;
        // Most of an atlas page is empty: no arithmetic for its clear texels.
        if (a == 0) {
            pixels[i] = pixels[i + 1] = pixels[i + 2] = 0;
            continue;
        }
        pixels[i] = premultiply(pixels[i], a);
        pixels[i + 1] = premultiply(pixels[i + 1], a);
        pixels[i + 2] = premultiply(pixels[i + 2], a);
    }
    return true;
}

bool Image::initWithRawData(std::vector<std::uint8_t> rgba, int width, int height, bool premultipliedAlpha)
{
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return false;
    data_ = std::move(rgba);
    width_ = width;
    height_ = height;
    premultiplied_ = premultipliedAlpha;
    return true;
}

bool Image::saveToFile(const std::string& path, bool withAlpha) const
{
    if (isEmpty() || path.empty()) return false;
    const FileUtils& files = FileUtils::getInstance();
    const std::filesystem::path target = files.isAbsolutePath(path) ? path : files.getWritablePath() + path;

    std::vector<std::uint8_t> straight = data_;
    for (std::size_t i = 0; i < straight.size(); i += 4) {
        std::uint8_t& a = straight[i + 3];
        if (premultiplied_ && a != 255) {
            straight[i] = unpremultiply(straight[i], a);
            straight[i + 1] = unpremultiply(straight[i + 1], a);
            straight[i + 2] = unpremultiply(straight[i + 2], a);
        }
        if (!withAlpha) a = 255;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(straight.data(), width_, height_, 32,
                                                              width_ * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        log("Image: cannot save \"%s\": %s", target.c_str(), SDL_GetError());
        return false;
    }
    // Written beside the target and renamed over it, so no reader sees half a file.
    std::filesystem::path temporary = target;
    temporary += ".part";
    const bool written = IMG_SavePNG(surface, temporary.c_str()) == 0;
    SDL_FreeSurface(surface);
    std::error_code error;
    if (written) std::filesystem::rename(temporary, target, error);
    if (!written || error) {
        log("Image: cannot save \"%s\": %s", target.c_str(),
            written ? error.message().c_str() : SDL_GetError());
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

Color4B Image::getPixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color4B(0, 0, 0, 0);
    const std::size_t at =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
    return Color4B(data_[at], data_[at + 1], data_[at + 2], data_[at + 3]);
}

bool Image::readPngSize(const std::string& path, int& width, int& height)
{
    std::ifstream file(path, std::ios::binary);
    unsigned char header[24] = {};
    if (!file.read(reinterpret_cast<char*>(header), sizeof header)) return false;
    // The signature, then the first chunk, which must be the 13-byte IHDR.
    static const unsigned char kStart[16] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                             0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    if (std::memcmp(header, kStart, sizeof kStart) != 0) return false;
    const auto word = [&header](int at) {
        return (static_cast<std::uint32_t>(header[at]) << 24) |
               (static_cast<std::uint32_t>(header[at + 1]) << 16) |
               (static_cast<std::uint32_t>(header[at + 2]) << 8) | static_cast<std::uint32_t>(header[at + 3]);
    };
    const std::uint32_t w = word(16), h = word(20);
    if (w == 0 || h == 0 || w > 0x7FFFFFFFu || h > 0x7FFFFFFFu) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

void Image::flipRows(std::vector<std::uint8_t>& rgba, int width, int height)
{
    if (width <= 0 || height <= 1) return;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    if (rgba.size() < rowBytes * static_cast<std::size_t>(height)) return;
    std::vector<std::uint8_t> row(rowBytes);
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        std::uint8_t* a = rgba.data() + static_cast<std::size_t>(top) * rowBytes;
        std::uint8_t* b = rgba.data() + static_cast<std::size_t>(bottom) * rowBytes;
        std::memcpy(row.data(), a, rowBytes);
        std::memcpy(a, b, rowBytes);
        std::memcpy(b, row.data(), rowBytes);
    }
}

}  // namespace engine
