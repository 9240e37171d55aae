/*
 * Checks that a picture's format, width and height are read from its leading bytes without
 * decoding any pixels. A table pairs hand-built or patched headers with the size they should
 * declare, or with nothing where the data is cut short, of another format or has no usable size.
 * Each entry passes through one helper that turns the answer into a comparable value.
 */
#include "engine/render/image_header.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>

#include "tests/support/zeros.h"

namespace {

using engine::ImageFormat;
using engine::readDeclaredImageSize;
using Size = std::tuple<ImageFormat, std::uint32_t, std::uint32_t>;

// Repacks the result as an optional tuple, so one equality check covers format, width and height,
// and a refusal compares equal to nullopt.
std::optional<Size> declared(const std::string& bytes)
{
    const auto size =
        readDeclaredImageSize(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    if (!size) return std::nullopt;
    return Size{size->format, size->width, size->height};
}

// Takes ints because values above 127 would not fit a signed char in a braced list; the cast keeps
// the low byte.
std::string bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values) out.push_back(static_cast<char>(v));
    return out;
}

// A small PNG whose header says it is `width` x `height`.
std::string pngDeclaring(std::uint32_t width, std::uint32_t height)
{
    // Starts from a real 1 x 1 PNG and overwrites the size alone, so the pixel data no longer
    // matches and a huge size costs no memory.
    std::string png = prismo::test::blackPng(1, 1);
    for (int i = 0; i < 4; ++i) {
        // A PNG keeps its width at byte 16 and its height at byte 20, highest byte first. For
        // 100000, which is 0x000186A0, the shifts by 24, 16, 8 and 0 write 00, 01, 86 and A0.
        png[16 + i] = static_cast<char>(width >> (24 - 8 * i));
        png[20 + i] = static_cast<char>(height >> (24 - 8 * i));
    }
    return png;
}

TEST(ImageHeaderTest, EachFormatDeclaresItsSizeBeforeItsPixels)
{
    struct Case {
        const char* name;
        // A std::string carries its own length, which matters because the headers contain zero
        // bytes.
        std::string data;
        std::optional<Size> size;
    };
    // Refusals are listed beside the sizes: a header that ends too early and an empty input must
    // give nothing, not a size read past the end.
    const Case cases[] = {
        {"png", prismo::test::blackPng(300, 200), Size{ImageFormat::Png, 300, 200}},
        {"png of 100000 squared", pngDeclaring(100000, 100000), Size{ImageFormat::Png, 100000, 100000}},
        {"bmp, rows from the bottom",
         "BM" + std::string(12, '\0') + bytes({40, 0, 0, 0, 0x20, 0x4E, 0, 0, 0x10, 0x27, 0, 0}),
         Size{ImageFormat::Bmp, 20000, 10000}},
        {"bmp, rows from the top",
         "BM" + std::string(12, '\0') + bytes({40, 0, 0, 0, 0x20, 0, 0, 0, 0xF0, 0xFF, 0xFF, 0xFF}),
         Size{ImageFormat::Bmp, 32, 16}},
        {"bmp with the oldest header", "BM" + std::string(12, '\0') + bytes({12, 0, 0, 0, 0x20, 0, 0x10, 0}),
         Size{ImageFormat::Bmp, 32, 16}},
        {"jpeg: the frame after other segments",
         bytes({0xFF, 0xD8, 0xFF, 0xE0, 0,    4,    0,    0, 0xFF, 0xFF, 0xC0,
                0,    11,   8,    0xEA, 0x60, 0xEA, 0x61, 1, 1,    0x11, 0}),
         Size{ImageFormat::Jpeg, 60001, 60000}},
        {"jpeg: the picture data before any frame", bytes({0xFF, 0xD8, 0xFF, 0xDA, 0, 2, 0, 0}),
         std::nullopt},
        {"webp, lossy",
         "RIFF" + std::string(4, '\0') + "WEBPVP8 " + std::string(4, '\0') +
             bytes({0, 0, 0, 0x9D, 0x01, 0x2A, 0x00, 0x3F, 0xFF, 0x3F}),
         Size{ImageFormat::WebP, 16128, 16383}},
        {"webp, lossless",
         "RIFF" + std::string(4, '\0') + "WEBPVP8L" + std::string(4, '\0') +
             bytes({0x2F, 0x3F, 0xC0, 0x0F, 0x00}),
         Size{ImageFormat::WebP, 64, 64}},
        {"webp, extended",
         "RIFF" + std::string(4, '\0') + "WEBPVP8X" + std::string(8, '\0') +
             bytes({0xFF, 0xFF, 0x00, 0x0F, 0x00, 0x00}),
         Size{ImageFormat::WebP, 65536, 16}},
        {"a png cut short in its header", prismo::test::blackPng(300, 200).substr(0, 20), std::nullopt},
        {"a format we do not read: pixmap", "P6\n3 2\n255\n", std::nullopt},
        {"a format we do not read: gif", "GIF89a" + bytes({0x10, 0, 0x10, 0, 0, 0, 0, 0x2C, 0, 0,   0, 0,
                                                           0x10, 0, 0x10, 0, 0, 2, 1, 0x44, 0, 0x3B}),
         std::nullopt},
        {"nothing", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(declared(c.data), c.size);
    }
}

}  // namespace
