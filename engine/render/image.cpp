/*
 * Moves pictures between files, bytes in memory and an RGBA buffer. Loading goes through decode(),
 * which checks the size declared in the header, lets SDL_image decode, and premultiplies the
 * colour; initWithRawData() then checks the buffer and takes it over. Saving works on a copy,
 * divides the alpha back out, encodes a PNG and writes it atomically. The init methods change the
 * picture only once everything has succeeded, so a failed load leaves the earlier content intact.
 */
#include "engine/render/image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

#include "engine/base/log.h"
#include "engine/io/atomic_file.h"
#include "engine/io/file_utils.h"
#include "engine/render/image_header.h"
#include "engine/render/png_bytes.h"

namespace engine {

namespace {

// Adding 127 rounds to the nearest value: 200 at alpha 128 gives 25727 / 255 = 100. The result
// never exceeds alpha.
std::uint8_t premultiply(std::uint8_t channel, std::uint8_t alpha)
{
    return static_cast<std::uint8_t>((channel * alpha + 127) / 255);
}

// Rounding makes the way back approximate: 200 at alpha 128 was stored as 100 and returns as 25564
// / 128 = 199. A channel larger than its alpha, possible in raw data, would pass 255 and is
// clamped. Alpha 0 has no colour left to recover and must not reach the division.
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
    // A name that resolves to nothing and a file with no bytes both end in the same refusal below.
    const std::vector<unsigned char> bytes =
        path.empty() ? std::vector<unsigned char>() : files.getDataFromFile(path);
    if (bytes.empty()) {
        log("Image: cannot find or read \"%s\"", filename.c_str());
        return false;
    }
    std::vector<std::uint8_t> pixels;
    int width = 0, height = 0;
    // Refusals are not logged inside decode() here, because the line below already reports SDL's
    // error together with the file name.
    if (!decode(bytes.data(), bytes.size(), pixels, width, height, false)) {
        log("Image: \"%s\" is not a picture we can read: %s", filename.c_str(), SDL_GetError());
        return false;
    }
    return initWithRawData(std::move(pixels), width, height, true);
}

bool Image::initWithImageData(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::uint8_t> pixels;
    int width = 0, height = 0;
    if (!decode(data, size, pixels, width, height, true)) return false;
    return initWithRawData(std::move(pixels), width, height, true);
}

bool Image::decode(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& pixels, int& width,
                   int& height, bool logRefusal)
{
    // SDL takes the length as an int, so anything larger is refused before the cast.
    if (!data || size == 0 || size > static_cast<std::size_t>(INT32_MAX)) return false;
    // Decoders allocate what the header asks for before they read a pixel: a few bytes of
    // header could otherwise ask for gigabytes. Formats whose size we cannot read first
    // are not decoded at all; nor is GIF, whose decoder goes looking for frames in what
    // follows a frame it skips, and frees memory it does not own on some damaged files.
    const std::optional<DeclaredImageSize> declared = readDeclaredImageSize(data, size);
    if (!declared) {
        SDL_SetError("not a PNG, JPEG, BMP or WebP picture");
        return false;
    }
    // Multiplied in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and pass. Exactly 4096 x
    // 4096 is still accepted.
    if (std::uint64_t{declared->width} * declared->height > kMaxPixels) {
        SDL_SetError("the picture is %u x %u pixels, more than the %llu we decode", declared->width,
                     declared->height, static_cast<unsigned long long>(kMaxPixels));
        if (logRefusal) log("Image: %s", SDL_GetError());
        return false;
    }
    // The stream reads straight from `data` without copying, so the bytes must stay valid until
    // the decoder is done.
    SDL_RWops* source = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (!source) return false;
    // The decoder of the format measured, not whichever SDL_image would guess: it also
    // looks for text of other formats anywhere in the first bytes.
    SDL_Surface* loaded = nullptr;
    switch (declared->format) {
        case ImageFormat::Png:
            loaded = IMG_LoadPNG_RW(source);
            break;
        case ImageFormat::Jpeg:
            loaded = IMG_LoadJPG_RW(source);
            break;
        case ImageFormat::Bmp:
            loaded = IMG_LoadBMP_RW(source);
            break;
        case ImageFormat::WebP:
            loaded = IMG_LoadWEBP_RW(source);
            break;
    }
    // The IMG_Load*_RW functions leave the stream open, so it is closed here whether or not
    // decoding worked.
    SDL_RWclose(source);
    if (!loaded) return false;
    // A PNG with alpha already decodes as RGBA: no second copy of a large picture.
    SDL_Surface* rgba = loaded;
    // RGBA32 means the bytes lie in memory as R, G, B, A on either endianness, which the indexing
    // below relies on.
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
    // Copied row by row because a surface's pitch may be wider than width * 4; the result has no
    // padding.
    for (int y = 0; y < height; ++y)
        std::memcpy(
            pixels.data() + static_cast<std::size_t>(y) * rowBytes,
            static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
            rowBytes);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);

    // Opaque pixels are the same in both forms and are skipped. Clear ones lose any hidden colour,
    // which premultiplied blending would otherwise add to the screen.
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

// The size must match exactly: 2 x 3 pixels need 24 bytes. `premultipliedAlpha` is only recorded,
// the pixels are not converted, so it has to describe what the buffer already holds.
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

    // Worked on as a copy, since saving must not alter the picture held in memory.
    std::vector<std::uint8_t> straight = data_;
    for (std::size_t i = 0; i < straight.size(); i += 4) {
        std::uint8_t& a = straight[i + 3];
        if (premultiplied_ && a != 255) {
            straight[i] = unpremultiply(straight[i], a);
            straight[i + 1] = unpremultiply(straight[i + 1], a);
            straight[i + 2] = unpremultiply(straight[i + 2], a);
        }
        // Comes after the division, which needs the real alpha. A premultiplied pixel that was
        // fully clear therefore becomes opaque black.
        if (!withAlpha) a = 255;
    }
    std::string png;
    if (!encodePng(straight, width_, height_, png)) {
        log("Image: cannot save \"%s\": %s", target.c_str(), SDL_GetError());
        return false;
    }
    // In one step, so no reader (the share sheet) sees half a picture.
    if (!writeFileAtomically(target.string(), png.data(), png.size())) {
        log("Image: cannot save \"%s\": %s", target.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

// Returns the bytes as stored, so the colour is premultiplied when the picture is. In a picture 10
// wide, (3, 2) starts at byte (2 * 10 + 3) * 4 = 92. An empty picture has no valid x or y and
// yields transparent.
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
    // 24 bytes reach just to the end of the height: signature 8, chunk length and type 8, width 4,
    // height 4. A shorter file fails the read.
    std::uint8_t header[24] = {};
    if (!file.read(reinterpret_cast<char*>(header), sizeof header)) return false;
    const std::optional<DeclaredImageSize> declared = readDeclaredImageSize(header, sizeof header);
    // Sizes above 0x7FFFFFFF would turn negative as int. The outputs are written only after these
    // checks.
    if (!declared || declared->format != ImageFormat::Png || declared->width == 0 || declared->height == 0 ||
        declared->width > 0x7FFFFFFFu || declared->height > 0x7FFFFFFFu)
        return false;
    width = static_cast<int>(declared->width);
    height = static_cast<int>(declared->height);
    return true;
}

void Image::flipRows(std::vector<std::uint8_t>& rgba, int width, int height)
{
    if (width <= 0 || height <= 1) return;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    if (rgba.size() < rowBytes * static_cast<std::size_t>(height)) return;
    std::vector<std::uint8_t> row(rowBytes);
    // Swaps rows from both ends towards the middle through one spare row. With 5 rows it swaps 0
    // with 4 and 1 with 3, and row 2 stays. A buffer too short for its stated size was left
    // untouched above.
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        std::uint8_t* a = rgba.data() + static_cast<std::size_t>(top) * rowBytes;
        std::uint8_t* b = rgba.data() + static_cast<std::size_t>(bottom) * rowBytes;
        std::memcpy(row.data(), a, rowBytes);
        std::memcpy(a, b, rowBytes);
        std::memcpy(b, row.data(), rowBytes);
    }
}

}  // namespace engine
