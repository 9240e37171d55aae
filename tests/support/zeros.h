#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace prismo::test {

// A gzip stream of `bytes` zero bytes, made without holding them: a small reply that
// inflates to as much as a test wants.
std::string gzippedZeros(std::size_t bytes);

// A valid PNG of `width` x `height` black grey pixels, a few bytes for each thousand
// pixels: a picture of any size a test wants to send.
std::string blackPng(std::uint32_t width, std::uint32_t height);

}  // namespace prismo::test
