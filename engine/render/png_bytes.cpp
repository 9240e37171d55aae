/*
 * Turns RGBA rows into a PNG by giving SDL_image a stream whose write callback appends to the
 * caller's string. The string is emptied at the start and again after a failed save, so a false
 * result never leaves half a picture in it.
 */
#include "engine/render/png_bytes.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace engine {

namespace {

// An SDL stream that appends whatever is written to a string.
SDL_RWops* appendingTo(std::string& out)
{
    SDL_RWops* stream = SDL_AllocRW();
    if (!stream) return nullptr;
    stream->type = SDL_RWOPS_UNKNOWN;
    // Only a pointer is kept, so the string must outlive the stream.
    stream->hidden.unknown.data1 = &out;
    stream->size = [](SDL_RWops* self) -> Sint64 {
        return static_cast<Sint64>(static_cast<std::string*>(self->hidden.unknown.data1)->size());
    };
    stream->seek = [](SDL_RWops* self, Sint64, int whence) -> Sint64 {
        // The PNG writer only ever asks where it is.
        if (whence != RW_SEEK_CUR) return -1;
        return static_cast<Sint64>(static_cast<std::string*>(self->hidden.unknown.data1)->size());
    };
    stream->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    stream->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
        static_cast<std::string*>(self->hidden.unknown.data1)
            ->append(static_cast<const char*>(data), size * count);
        // SDL expects the number of items here, not bytes; a lower number would mean a failed
        // write.
        return count;
    };
    stream->close = [](SDL_RWops* self) -> int {
        SDL_FreeRW(self);
        return 0;
    };
    return stream;
}

}  // namespace

bool encodePng(const std::vector<std::uint8_t>& rgba, int width, int height, std::string& png)
{
    png.clear();
    // The cast makes the product a size_t, so it is not computed in int; a 2 x 3 picture needs
    // exactly 24 bytes.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4)
        return false;
    // The surface uses this buffer without copying it, so the buffer must live until
    // SDL_FreeSurface.
    std::vector<std::uint8_t> pixels = rgba;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32, width * 4,
                                                              SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    SDL_RWops* stream = appendingTo(png);
    // The 1 makes SDL_image close the stream, which frees it through the close callback.
    const bool written = stream && IMG_SavePNG_RW(surface, stream, 1) == 0;
    SDL_FreeSurface(surface);
    if (!written) png.clear();
    return written;
}

}  // namespace engine
