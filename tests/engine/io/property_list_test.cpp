/*
 * Checks how property lists become Value trees and how a Value converts, copies and moves. Good
 * input is a fixture loaded through FileUtils and walked with at(); bad input is written to a
 * temporary directory, where each file must give an empty map and one log line. The property list
 * tests have no fixture class, so they destroy the FileUtils singleton themselves at the start and
 * leave their settings in place at the end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "engine/io/file_utils.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

using engine::FileUtils;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace {

const std::string kFixture = std::string(PRISMO_TEST_FIXTURES) + "/io/sample.plist";

std::string readFixture()
{
    std::ifstream in(kFixture, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A missing key gives a null Value instead of throwing, so a wrong tree shows up as a failed
// expectation further along the chain. The result is a reference into the map, so the map has to
// outlive it.
const Value& at(const ValueMap& map, const std::string& key)
{
    // Static, because a reference to it is returned.
    static const Value none;
    const auto it = map.find(key);
    return it == map.end() ? none : it->second;
}

}  // namespace

// tests/fixtures/io/sample.plist was written by Python 3.11's plistlib
// (tests/fixtures/io/make_sample_plist.py), not by our own code.
TEST(PropertyListTest, ReadsAFileWrittenByPythonsPlistlib)
{
    FileUtils::destroyInstance();
    // The references taken below all point into this map, so it must stay in scope for the whole
    // test.
    const ValueMap root = FileUtils::getInstance().getValueMapFromFile(kFixture);
    ASSERT_FALSE(root.empty());

    const ValueMap& wedge = at(at(root, "bodies").asValueMap(), "wedge").asValueMap();
    EXPECT_EQ(at(wedge, "anchorpoint").asString(), "{ 0.5000,0.5000 }");
    const ValueVector& fixtures = at(wedge, "fixtures").asValueVector();
    // An assertion that stops the test, because the indexing below is not bounds-checked.
    ASSERT_EQ(fixtures.size(), 2u);

    const ValueMap& polygon = fixtures[0].asValueMap();
    // Integers and reals must stay distinct types, not merely convert to the right number.
    EXPECT_EQ(at(polygon, "filter_categoryBits").getType(), Value::Type::INTEGER);
    EXPECT_EQ(at(polygon, "filter_maskBits").asInt(), 65535);
    EXPECT_EQ(at(polygon, "filter_groupIndex").asInt(), -1);
    EXPECT_EQ(at(polygon, "friction").getType(), Value::Type::REAL);
    EXPECT_FLOAT_EQ(at(polygon, "friction").asFloat(), 0.25f);
    EXPECT_DOUBLE_EQ(at(polygon, "density").asDouble(), 1.5);
    EXPECT_EQ(at(polygon, "isSensor"), Value(false));
    EXPECT_EQ(at(polygon, "fixture_type").asString(), "POLYGON");
    // "polygons" is an array of polygons, each an array of vertex strings; this takes the first
    // polygon.
    const ValueVector& vertices = at(polygon, "polygons").asValueVector().at(0).asValueVector();
    EXPECT_EQ(vertices, (ValueVector{Value("{ -64,-32 }"), Value("{ 64,-32 }"), Value("{ 0,48 }")}));

    const ValueMap& circle = fixtures[1].asValueMap();
    EXPECT_EQ(at(circle, "isSensor"), Value(true));
    EXPECT_DOUBLE_EQ(at(at(circle, "circle").asValueMap(), "radius").asDouble(), 64.0);

    const ValueMap& text = at(root, "text").asValueMap();
    EXPECT_EQ(at(text, "escaped").asString(), "a < b & c > \"d\"");
    EXPECT_EQ(at(text, "unicode").asString(), "gr\u00fc\u00dfe \u2014 \u65e5\u672c");
    // A parser that drops text made only of whitespace would lose this value.
    EXPECT_EQ(at(text, "spaces").asString(), "   ");
    EXPECT_EQ(at(text, "empty"), Value(""));

    const ValueMap& numbers = at(root, "numbers").asValueMap();
    // This is 2^53 + 1, which a double cannot hold; parsing by way of double would give
    // 9007199254740992.
    EXPECT_EQ(at(numbers, "big").asInt64(), 9007199254740993LL);
    EXPECT_EQ(at(numbers, "negative").asInt(), -42);
    // Far below the range of float, so passing through float would turn it into 0.
    EXPECT_DOUBLE_EQ(at(numbers, "tiny").asDouble(), 1e-300);
    EXPECT_DOUBLE_EQ(at(numbers, "third").asDouble(), 1.0 / 3.0);

    // Binary data arrives as a string of raw bytes. The explicit length of 10 keeps the leading
    // zero byte from ending the expected text.
    EXPECT_EQ(at(root, "bytes").asString(), std::string("\0\x01\xfe\xff prism", 10));
    EXPECT_EQ(at(root, "flags").asValueVector(), (ValueVector{Value(true), Value(false)}));
    // Empty containers keep their type and do not turn into null.
    EXPECT_EQ(at(root, "empty_array").getType(), Value::Type::VECTOR);
    EXPECT_EQ(at(root, "empty_dict").getType(), Value::Type::MAP);
    EXPECT_EQ(at(at(root, "metadata").asValueMap(), "format").asInt(), 1);
}

TEST(PropertyListTest, ResourceNamesAreResolvedThroughTheSearchPaths)
{
    FileUtils::destroyInstance();
    FileUtils::getInstance().setResourceRoot(std::string(PRISMO_TEST_FIXTURES));
    // "io" is joined to the resource root, so the bare name resolves to io/sample.plist among the
    // fixtures.
    FileUtils::getInstance().addSearchPath("io");
    EXPECT_FALSE(FileUtils::getInstance().getValueMapFromFile("sample.plist").empty());
}

TEST(PropertyListTest, MissingOrMalformedFilesGiveAnEmptyMapAndOneLogLine)
{
    const std::string fixture = readFixture();
    const std::string plistHead = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
    std::string deep;
    // Each turn wraps the text once more, which ends as 300 arrays nested in one another.
    for (int i = 0; i < 300; ++i) deep = "<array>" + deep + "</array>";
    struct Case {
        const char* name;
        std::string content;
    };
    // Most rows share the valid opening in plistHead, so only what follows it is at fault. Number
    // elements must be numeric throughout: "12x" is refused here, although Value("12abc").asInt()
    // below gives 12.
    const Case cases[] = {
        {"cut_in_half.plist", fixture.substr(0, fixture.size() / 2)},
        {"empty.plist", ""},
        {"not_xml.plist", "{\"bodies\": {}}"},
        {"other_root.plist", "<?xml version=\"1.0\"?><dict><key>a</key><true/></dict>"},
        {"array_root.plist", plistHead + "<array><true/></array></plist>"},
        {"two_values.plist", plistHead + "<dict/><dict/></plist>"},
        {"no_value.plist", plistHead + "</plist>"},
        {"key_without_value.plist", plistHead + "<dict><key>a</key></dict></plist>"},
        {"value_without_key.plist", plistHead + "<dict><integer>1</integer></dict></plist>"},
        {"bad_integer.plist", plistHead + "<dict><key>a</key><integer>12x</integer></dict></plist>"},
        {"empty_integer.plist", plistHead + "<dict><key>a</key><integer/></dict></plist>"},
        {"bad_real.plist", plistHead + "<dict><key>a</key><real>one</real></dict></plist>"},
        {"unknown_element.plist", plistHead + "<dict><key>a</key><colour>red</colour></dict></plist>"},
        {"bad_data.plist", plistHead + "<dict><key>a</key><data>!!</data></dict></plist>"},
        {"deep.plist", plistHead + deep + "</plist>"},
    };
    prismo::test::TempDir dir;
    FileUtils::destroyInstance();
    for (const auto& c : cases) {
        const std::string path = dir.str() + c.name;
        std::ofstream(path, std::ios::binary) << c.content;
        // A new capture for each file, so the count of one applies to that file alone.
        prismo::test::LogCapture log;
        EXPECT_TRUE(FileUtils::getInstance().getValueMapFromFile(path).empty()) << c.name;
        // Stops the test when there is no line, because lines()[0] is read next.
        ASSERT_EQ(log.lines().size(), 1u) << c.name;
        EXPECT_NE(log.lines()[0].find(c.name), std::string::npos) << log.lines()[0];
    }

    // An absent file is reported just like a malformed one: an empty map and one line that names
    // it.
    prismo::test::LogCapture log;
    EXPECT_TRUE(FileUtils::getInstance().getValueMapFromFile(dir.str() + "absent.plist").empty());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("absent.plist"), std::string::npos);
}

TEST(ValueTest, ScalarsConvertAndContainersCopyDeeply)
{
    struct Case {
        Value value;
        bool b;
        int i;
        double d;
        std::string s;
    };
    // Reals are cut toward zero, so 2.75 gives 2, and 1e30 is clamped to the largest int because a
    // plain cast out of range is undefined. Strings convert by their leading number, so "true" is
    // 0 as an int yet true as a bool. Null and containers give false, zero and an empty string.
    const Case cases[] = {
        {Value(true), true, 1, 1.0, "true"},
        {Value(0), false, 0, 0.0, "0"},
        {Value(-7), true, -7, -7.0, "-7"},
        {Value(2.75), true, 2, 2.75, "2.75"},
        {Value(1e30), true, std::numeric_limits<int>::max(), 1e30, "1e+30"},
        {Value("12abc"), true, 12, 12.0, "12abc"},
        {Value("true"), true, 0, 0.0, "true"},
        {Value(), false, 0, 0.0, ""},
        {Value(ValueVector{Value(1)}), false, 0, 0.0, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.asBool(), c.b) << c.s;
        EXPECT_EQ(c.value.asInt(), c.i) << c.s;
        EXPECT_DOUBLE_EQ(c.value.asDouble(), c.d) << c.s;
        EXPECT_EQ(c.value.asString(), c.s);
    }

    Value original(ValueMap{{"list", Value(ValueVector{Value(1), Value("two")})}});
    Value copy = original;
    // Changes a vector nested inside the copy. If the two shared storage, the original would grow
    // to three elements as well.
    copy.asValueMap()["list"].asValueVector().push_back(Value(3));
    EXPECT_EQ(original.asValueMap().at("list").asValueVector().size(), 2u);
    EXPECT_EQ(copy.asValueMap().at("list").asValueVector().size(), 3u);
    EXPECT_FALSE(original == copy);

    Value moved = std::move(copy);
    EXPECT_TRUE(copy.isNull());  // NOLINT(bugprone-use-after-move): moved-from values are empty
    EXPECT_EQ(moved.asValueMap().at("list").asValueVector().size(), 3u);
    // Asking a scalar for a map gives an empty one instead of an error, which is what lets chains
    // of at() run through a wrong type.
    EXPECT_TRUE(Value(5).asValueMap().empty());
}
