#pragma once

#include <rapidjson/document.h>

#include <cstddef>

namespace engine {

// Deeper than anything the game writes or reads (its files nest three or four
// levels, a skeleton eight), and shallow enough that the parser's recursion and
// every walk over the document (a save, a copy, a comparison) stay far from the
// end of the stack.
constexpr int kJsonDepthLimit = 128;

// The offset of the first bracket that opens a level beyond `limit` (brackets in
// strings do not count), or `size` when the text never nests that deep.
std::size_t jsonDepthLimitOffset(const char* text, std::size_t size, int limit = kJsonDepthLimit);

// Parses `text` into `document` as RapidJSON's Parse does, except that a text nesting
// deeper than kJsonDepthLimit is a parse error at the bracket that goes too deep:
// data from a file or a peer cannot exhaust the stack, now or in a later walk.
void parseJson(rapidjson::Document& document, const char* text, std::size_t size);

}  // namespace engine
