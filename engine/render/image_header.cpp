/*
 * Finds the format and pixel size a picture declares by reading its header alone. The readers for
 * each format are tried in turn, and the first to recognise its signature and find a size answers.
 * They read through HeaderBytes, where bytes past the end count as zero, so cut-off input cannot
 * lead outside the buffer. The size is only what the header claims: it may be zero, and the rest
 * of the data may still not decode.
 */
#include "engine/render/image_header.h"

#include <cstring>

namespace engine {

namespace {

// The bytes of a header, read without ever reaching past their end.
class HeaderBytes {
public:
    HeaderBytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(data ? size : 0) {}

    // Subtracts rather than adding `at + count`, which could wrap. With 24 bytes, has(16, 8) holds
    // and has(20, 8) does not.
    bool has(std::size_t at, std::size_t count) const { return at <= size_ && count <= size_ - at; }
    bool startsWith(std::size_t at, const char* text) const
    {
        const std::size_t length = std::strlen(text);
        return has(at, length) && std::memcmp(data_ + at, text, length) == 0;
    }
    // Zero may be a real byte or the end of the data; a reader that must tell them apart asks
    // has() first.
    std::uint32_t byte(std::size_t at) const { return has(at, 1) ? data_[at] : 0; }
    std::uint32_t le16(std::size_t at) const { return byte(at) | byte(at + 1) << 8; }
    std::uint32_t le24(std::size_t at) const { return le16(at) | byte(at + 2) << 16; }
    std::uint32_t le32(std::size_t at) const { return le24(at) | byte(at + 3) << 24; }
    std::uint32_t be16(std::size_t at) const { return byte(at) << 8 | byte(at + 1); }
    std::uint32_t be32(std::size_t at) const { return be16(at) << 16 | be16(at + 2); }

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

using Size = std::optional<DeclaredImageSize>;

Size png(const HeaderBytes& bytes)
{
    // The 8-byte signature and the 4-byte chunk length put the type at 12, the width at 16 and the
    // height at 20.
    if (!bytes.startsWith(0, "\x89PNG\r\n\x1a\n") || !bytes.startsWith(12, "IHDR") || !bytes.has(16, 8))
        return std::nullopt;
    return DeclaredImageSize{ImageFormat::Png, bytes.be32(16), bytes.be32(20)};
}

Size bmp(const HeaderBytes& bytes)
{
    if (!bytes.startsWith(0, "BM") || !bytes.has(14, 4)) return std::nullopt;
    // The oldest header keeps 16-bit sizes; every later one signed 32-bit, a negative
    // height meaning rows from the top.
    if (bytes.le32(14) == 12) {
        if (!bytes.has(18, 4)) return std::nullopt;
        return DeclaredImageSize{ImageFormat::Bmp, bytes.le16(18), bytes.le16(20)};
    }
    if (!bytes.has(18, 8)) return std::nullopt;
    // Negated as unsigned, which is defined even for 0x80000000: 0xFFFFFF9C, or -100, becomes 100.
    const auto magnitude = [](std::uint32_t value) {
        const auto sign = static_cast<std::int32_t>(value);
        return sign < 0 ? 0u - value : value;
    };
    return DeclaredImageSize{ImageFormat::Bmp, magnitude(bytes.le32(18)), magnitude(bytes.le32(22))};
}

Size jpeg(const HeaderBytes& bytes)
{
    if (bytes.byte(0) != 0xFF || bytes.byte(1) != 0xD8) return std::nullopt;
    std::size_t at = 2;
    // Walks from marker to marker until a frame header gives the size.
    while (bytes.has(at, 4)) {
        if (bytes.byte(at) != 0xFF) return std::nullopt;
        const std::uint32_t marker = bytes.byte(at + 1);
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no segment follows
            at += 2;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) return std::nullopt;  // the picture data, with no frame yet
        // C4, C8 and CC lie in the range of the frame markers but do not start a frame.
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // After the marker come length (2 bytes) and precision (1), then the height before the
            // width.
            if (!bytes.has(at + 5, 4)) return std::nullopt;
            return DeclaredImageSize{ImageFormat::Jpeg, bytes.be16(at + 7), bytes.be16(at + 5)};
        }
        // The length counts its own two bytes but not the marker: 16 at offset 2 leads to 20. Even
        // a length of 0 moves on by 2, so the loop ends.
        at += 2 + bytes.be16(at + 2);
    }
    return std::nullopt;
}

Size webp(const HeaderBytes& bytes)
{
    if (!bytes.startsWith(0, "RIFF") || !bytes.startsWith(8, "WEBP")) return std::nullopt;
    if (bytes.startsWith(12, "VP8 ")) {
        if (!bytes.has(20, 10) || bytes.byte(23) != 0x9D || bytes.byte(24) != 0x01 || bytes.byte(25) != 0x2A)
            return std::nullopt;
        // The low 14 bits are the size; the top two hold a scaling hint.
        return DeclaredImageSize{ImageFormat::WebP, bytes.le16(26) & 0x3FFF, bytes.le16(28) & 0x3FFF};
    }
    if (bytes.startsWith(12, "VP8L")) {
        if (!bytes.has(20, 5) || bytes.byte(20) != 0x2F) return std::nullopt;
        const std::uint32_t bits = bytes.le32(21);
        // Both sizes are stored less one, in 14 bits each, width lowest: a stored 99 means 100
        // pixels.
        return DeclaredImageSize{ImageFormat::WebP, (bits & 0x3FFF) + 1, ((bits >> 14) & 0x3FFF) + 1};
    }
    if (bytes.startsWith(12, "VP8X")) {
        if (!bytes.has(24, 6)) return std::nullopt;
        // The canvas size, also stored less one, in 24 bits each.
        return DeclaredImageSize{ImageFormat::WebP, bytes.le24(24) + 1, bytes.le24(27) + 1};
    }
    return std::nullopt;
}

}  // namespace

std::optional<DeclaredImageSize> readDeclaredImageSize(const std::uint8_t* data, std::size_t size)
{
    const HeaderBytes bytes(data, size);
    // The four signatures begin with different bytes, so at most one reader can match and their
    // order does not affect the answer.
    for (Size (*reader)(const HeaderBytes&) : {png, jpeg, bmp, webp})
        if (Size found = reader(bytes)) return found;
    return std::nullopt;
}

}  // namespace engine
