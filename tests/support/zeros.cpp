#include "tests/support/zeros.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace prismo::test {

namespace {

// `bytes` zeros deflated, in a gzip wrapper or a zlib one.
std::string deflatedZeros(std::size_t bytes, bool gzip)
{
    z_stream stream{};
    // 15 bits of window; 16 more ask for the gzip wrapper.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, gzip ? 15 + 16 : 15, 9, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        std::abort();
    const std::vector<unsigned char> zeros(std::size_t{1} << 20, 0);
    std::vector<unsigned char> chunk(std::size_t{1} << 16);
    std::string out;
    std::size_t left = bytes;
    int flush = Z_NO_FLUSH;
    do {
        const std::size_t take = std::min(left, zeros.size());
        left -= take;
        flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        stream.next_in = const_cast<unsigned char*>(zeros.data());
        stream.avail_in = static_cast<uInt>(take);
        do {
            stream.next_out = chunk.data();
            stream.avail_out = static_cast<uInt>(chunk.size());
            deflate(&stream, flush);
            out.append(reinterpret_cast<const char*>(chunk.data()), chunk.size() - stream.avail_out);
        } while (stream.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&stream);
    return out;
}

void appendBigEndian(std::string& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

void appendChunk(std::string& out, const char* type, const std::string& data)
{
    appendBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::string typed = std::string(type, 4) + data;
    out += typed;
    appendBigEndian(out, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()),
                                                          static_cast<uInt>(typed.size()))));
}

}  // namespace

std::string gzippedZeros(std::size_t bytes)
{
    return deflatedZeros(bytes, true);
}

std::string blackPng(std::uint32_t width, std::uint32_t height)
{
    std::string header;
    appendBigEndian(header, width);
    appendBigEndian(header, height);
    header += std::string("\x08\x00\x00\x00\x00", 5);  // 8-bit grey, no interlace
    std::string png = "\x89PNG\r\n\x1a\n";
    appendChunk(png, "IHDR", header);
    // Each row is its filter byte (none) and its pixels: zeros all through.
    appendChunk(png, "IDAT", deflatedZeros((std::size_t{width} + 1) * height, false));
    appendChunk(png, "IEND", std::string());
    return png;
}

}  // namespace prismo::test
