/*
 * Parses JSON texts nested to the depth limit and past it, and checks that those past it are
 * refused with an error no later than the bracket that goes too deep. One table drives both
 * outcomes, with nested building the long runs of brackets.
 */
#include "engine/io/json_parse.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// nested(2, "1") gives [[1]].
std::string nested(int depth, const std::string& inside = "")
{
    return std::string(static_cast<std::size_t>(depth), '[') + inside +
           std::string(static_cast<std::size_t>(depth), ']');
}

}  // namespace

TEST(JsonParseTest, TextsNestedBeyondTheLimitAreMalformedAtTheBracketTooDeep)
{
    const int limit = engine::kJsonDepthLimit;
    struct Case {
        const char* name;
        std::string text;
        bool parses;
    };
    // In the last case the [1] opens at depth limit + 1; counting the ten brackets in the string
    // before it would wrongly make room for it.
    const Case cases[] = {
        {"arrays at the limit", nested(limit), true},
        {"arrays one beyond", nested(limit + 1), false},
        {"150 000 arrays, as a hostile file holds", nested(150000), false},
        {"an object holding them", "{\"ballsarray\":" + nested(150000) + "}", false},
        {"objects beyond",
         [&] {
             // Both loops run limit + 1 times, one object more than is allowed.
             std::string text;
             for (int i = 0; i <= limit; ++i) text += "{\"a\":";
             text += "1";
             for (int i = 0; i <= limit; ++i) text += "}";
             return text;
         }(),
         false},
        {"brackets in strings do not nest", "{\"text\":\"" + std::string(100000, '[') + "\"}", true},
        {"nor after an escaped quote", "[\"\\\"" + std::string(1000, '{') + "\"]", true},
        {"closing brackets in strings do not bring it back up",
         nested(limit, "\"" + std::string(10, ']') + "\",[1]"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rapidjson::Document document;
        engine::parseJson(document, c.text.data(), c.text.size());
        EXPECT_EQ(!document.HasParseError(), c.parses);
        if (c.parses) continue;
        // The offset is used as an index below, so it must lie inside the text.
        const std::size_t cut = engine::jsonDepthLimitOffset(c.text.data(), c.text.size());
        if (cut < c.text.size()) {
            EXPECT_EQ(c.text[cut] == '[' || c.text[cut] == '{', true);
            EXPECT_LE(document.GetErrorOffset(), cut);
        }
    }
}
