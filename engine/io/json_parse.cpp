#include "engine/io/json_parse.h"

namespace engine {

std::size_t jsonDepthLimitOffset(const char* text, std::size_t size, int limit)
{
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < size; ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;  // an escaped quote does not end the string
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return size;
}

void parseJson(rapidjson::Document& document, const char* text, std::size_t size)
{
    // Cut where it nests too deep, the text is missing its closing brackets, so the
    // parser reports it as malformed there, having gone no deeper than the limit.
    document.Parse(text, jsonDepthLimitOffset(text, size));
}

}  // namespace engine
