#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace engine {

enum class ImageFormat { Png, Jpeg, Bmp, WebP };

// A picture's format and size as its header declares them, before anything is decoded.
struct DeclaredImageSize {
    ImageFormat format = ImageFormat::Png;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// Reads the declared size of a PNG, JPEG, BMP or WebP picture from its first bytes;
// nothing for any other data or a header cut short.
std::optional<DeclaredImageSize> readDeclaredImageSize(const std::uint8_t* data, std::size_t size);

}  // namespace engine
