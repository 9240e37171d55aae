/*
 * Checks that skeleton data comes through two readers intact, one taking JSON text and one taking
 * a compact byte form, and that bad input gives a null result with an error text. The boxes
 * fixture is the good input: some JSON tests compare its fields with known numbers, while the byte
 * tests first write it out and then read, cut or overwrite those bytes. Refusal tests look for a
 * fragment of the reason, so the words around the fragment can change freely but the fragment
 * itself can't. Several readers get a null atlas, which must not by itself make a JSON load fail.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/skeleton/atlas.h"
#include "engine/skeleton/skeleton_binary.h"
#include "engine/skeleton/skeleton_binary_writer.h"
#include "engine/skeleton/skeleton_json.h"
#include "tests/engine/skeleton/skeleton_test_support.h"
#include "tests/support/log_capture.h"

namespace {

using engine::SkeletonBinary;
using engine::SkeletonBinaryWriter;
using engine::SkeletonData;
using engine::SkeletonJson;

TEST(SkeletonJsonTest, ReadsBonesSlotsAttachmentsAndAnimations)
{
    auto data = prismo::test::loadBoxes();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->name, "boxes");
    ASSERT_EQ(data->bones.size(), 3u);
    // A parent is stored as an index into the same bones list, so bone 2 hangs from bone 1.
    EXPECT_EQ(data->bones[2].parent, 1);
    EXPECT_FLOAT_EQ(data->bones[1].rotation, 90.f);
    EXPECT_FLOAT_EQ(data->bones[2].scaleX, 2.f);
    EXPECT_FLOAT_EQ(data->bones[2].scaleY, 1.f);
    ASSERT_EQ(data->slots.size(), 2u);
    EXPECT_EQ(data->slots[1].color, engine::Color4B(255, 255, 255, 128));
    const auto* b2 = data->slots[1].findAttachment("b2");
    ASSERT_NE(b2, nullptr);
    // The attachment's own name and its picture's name differ here: lookup in the slot goes by
    // "b2", while the region comes from the atlas under "a".
    EXPECT_EQ(b2->regionName, "a");
    ASSERT_NE(b2->region, nullptr);
    EXPECT_EQ(b2->region->name, "a");
    EXPECT_EQ(data->slots[1].findAttachment("b")->regionName, "b");
    EXPECT_NE(data->findAnimation("move"), nullptr);
    EXPECT_NE(data->findAnimation("short"), nullptr);
    EXPECT_EQ(data->findAnimation("nothing"), nullptr);
}

TEST(SkeletonJsonTest, ScaleMultipliesPositionsAndSizesOnly)
{
    // Half scale makes the 64 wide picture read as 32 and the 100 offset as 50, while angles and
    // scale factors keep their values. No atlas is needed for these numbers.
    SkeletonJson reader(nullptr, 0.5f);
    auto data = reader.readSkeletonData(prismo::test::readFile(prismo::test::skeletonFixture("boxes.json")));
    ASSERT_TRUE(data) << reader.getError();
    EXPECT_FLOAT_EQ(data->bones[1].x, 50.f);
    EXPECT_FLOAT_EQ(data->bones[1].rotation, 90.f);
    EXPECT_FLOAT_EQ(data->bones[2].scaleX, 2.f);
    EXPECT_FLOAT_EQ(data->slots[1].attachments[0].width, 32.f);
    // Index 1 depends on the order in which the reader lists the timelines, so the type is
    // asserted before the key values are trusted to be offsets.
    const auto& translate = data->findAnimation("move")->getTimelines()[1];
    ASSERT_EQ(translate.type, engine::TimelineType::Translate);
    EXPECT_FLOAT_EQ(translate.keys[1].values[1], -10.f);
}

TEST(SkeletonJsonTest, BrokenDocumentsAreRefusedWithAReason)
{
    // A valid bones part without the enclosing braces. Each case that uses it adds its own faulty
    // section and the closing brace, so the reader gets past the bones and fails on the section
    // under test.
    const std::string bones = R"("bones": [ { "name": "root" } ])";
    struct Case {
        const char* name;
        std::string json;
        const char* reason;
    };
    // Each entry holds one fault. For example, the curve that goes back in time has 1.5 as its
    // first value and 0.5 as its third between keys at 0 and 1, and the unordered keys run from 1
    // to 0.5.
    const Case cases[] = {
        {"not JSON", "{ \"bones\": [", "not JSON"},
        {"no bones", "{}", "no \"bones\""},
        {"bone before its parent", R"({ "bones": [ { "name": "a", "parent": "b" }, { "name": "b" } ] })",
         "before its parent"},
        {"bone named twice", R"({ "bones": [ { "name": "a" }, { "name": "a" } ] })", "named twice"},
        {"number given as text", R"({ "bones": [ { "name": "a", "x": "1" } ] })", "\"x\" is not a number"},
        {"slot on no bone", "{" + bones + R"(, "slots": [ { "name": "s", "bone": "arm" } ] })",
         "unknown bone"},
        {"colour of the wrong length",
         "{" + bones + R"(, "slots": [ { "name": "s", "bone": "root", "color": "fff" } ] })", "rrggbbaa"},
        {"colour not in hex",
         "{" + bones + R"(, "slots": [ { "name": "s", "bone": "root", "color": "ffffffzz" } ] })",
         "rrggbbaa"},
        {"setup attachment that does not exist",
         "{" + bones + R"(, "slots": [ { "name": "s", "bone": "root", "attachment": "x" } ] })",
         "unknown attachment"},
        {"attachments of an unknown slot", "{" + bones + R"(, "attachments": { "s": { "a": {} } } })",
         "unknown slot"},
        {"bad curve", "{" + bones + R"(, "animations": { "a": { "bones": { "root": { "rotate": [
             { "time": 0, "curve": [1, 2] } ] } } } } })",
         "curve"},
        {"curve going back in time",
         "{" + bones + R"(, "animations": { "a": { "bones": { "root": { "rotate": [
             { "time": 0, "curve": [1.5, 0, 0.5, 1] }, { "time": 1 } ] } } } } })",
         "back in time"},
        {"keys out of order", "{" + bones + R"(, "animations": { "a": { "bones": { "root": { "rotate": [
             { "time": 1 }, { "time": 0.5 } ] } } } } })",
         "out of order"},
        {"unknown bone timeline",
         "{" + bones + R"(, "animations": { "a": { "bones": { "root": { "shear": [] } } } } })",
         "no timeline \"shear\""},
        {"animation of an unknown bone",
         "{" + bones + R"(, "animations": { "a": { "bones": { "arm": {} } } } })", "unknown bone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new reader for each case keeps an error left by the previous document from satisfying
        // the check on this one.
        SkeletonJson reader(nullptr);
        EXPECT_EQ(reader.readSkeletonData(c.json), nullptr);
        EXPECT_NE(reader.getError().find(c.reason), std::string::npos) << reader.getError();
    }
}

TEST(SkeletonJsonTest, AnAttachmentWhoseRegionTheAtlasLacksFailsTheLoad)
{
    std::string error;
    // The atlas itself is valid, with a single region called "other", so the failure below can
    // only come from matching the fixture's pictures against it.
    auto atlas = engine::Atlas::parse("page.png\nsize: 8, 8\nother\n  xy: 0, 0\n  size: 8, 8\n", "", error);
    ASSERT_TRUE(atlas) << error;
    SkeletonJson reader(atlas);
    EXPECT_EQ(reader.readSkeletonData(prismo::test::readFile(prismo::test::skeletonFixture("boxes.json"))),
              nullptr);
    EXPECT_NE(reader.getError().find("no region \"a\""), std::string::npos) << reader.getError();
}

TEST(SkeletonJsonTest, AMissingFileLogsOneLineNamingIt)
{
    // The capture has to exist before the read, since the line is logged during the call.
    prismo::test::LogCapture log;
    SkeletonJson reader(nullptr);
    EXPECT_EQ(reader.readSkeletonDataFile("/nonexistent/skeleton.json"), nullptr);
    // The total is checked as well as the match, so an extra message about the same failure would
    // break the test.
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.count("/nonexistent/skeleton.json"), 1);
}

TEST(SkeletonBinaryTest, CompactFormReadsBackEqual)
{
    auto data = prismo::test::loadBoxes();
    ASSERT_TRUE(data);
    const std::vector<unsigned char> bytes = SkeletonBinaryWriter::write(*data);
    SkeletonBinary reader(prismo::test::loadBoxesAtlas());
    auto back = reader.readSkeletonData(bytes);
    ASSERT_TRUE(back) << reader.getError();
    // Compares the whole structure, so a field that is written but not read back, or the reverse,
    // shows up here if the equality covers it.
    EXPECT_EQ(*back, *data);
    // A region pointer can't come out of the bytes; a non-null one shows that the reader looked it
    // up in the atlas it was given.
    ASSERT_NE(back->slots[1].attachments[0].region, nullptr);
    // Writing what was read gives the same bytes.
    EXPECT_EQ(SkeletonBinaryWriter::write(*back), bytes);
}

TEST(SkeletonBinaryTest, DamagedBytesAreRefusedWithoutReadingPastThem)
{
    auto data = prismo::test::loadBoxes();
    ASSERT_TRUE(data);
    const std::vector<unsigned char> bytes = SkeletonBinaryWriter::write(*data);
    SkeletonBinary reader(nullptr);
    // Every cut short copy (the sanitizer build watches the reads).
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        // Sizes run from 0, the empty input, to one byte short of the whole, so a cut falls inside
        // every field at some point.
        EXPECT_EQ(reader.readSkeletonData(bytes.data(), size), nullptr) << "cut at " << size;
        EXPECT_FALSE(reader.getError().empty());
    }
    struct Case {
        const char* name;
        std::size_t at;
        unsigned char value;
        const char* reason;
    };
    // The magic fills bytes 0 to 3, the version is byte 4, the name length is byte 5 and the name
    // starts at 6. For "boxes" the bone count is therefore byte 11, and 0x7f turns its 3 into 127.
    // A change to the layout has to be followed here.
    const Case cases[] = {
        {"other magic", 0, 'X', "not a compact skeleton"},
        {"other version", 4, 9, "version 9"},
        // The bone count right after the one-byte name length and the name.
        {"a huge bone count", 6 + data->name.size(), 0x7f, "count"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Damage is done to a fresh copy, so each case has exactly one wrong byte.
        std::vector<unsigned char> damaged = bytes;
        damaged[c.at] = c.value;
        EXPECT_EQ(reader.readSkeletonData(damaged), nullptr);
        EXPECT_NE(reader.getError().find(c.reason), std::string::npos) << reader.getError();
    }
    // Everything up to the added byte is valid, so a reader that stopped after the last field
    // without checking the length would accept it.
    std::vector<unsigned char> longer = bytes;
    longer.push_back(0);
    EXPECT_EQ(reader.readSkeletonData(longer), nullptr);
    EXPECT_NE(reader.getError().find("after the end"), std::string::npos);
}

TEST(SkeletonBinaryTest, NonFiniteNumbersAreRefused)
{
    SkeletonData data;
    data.name = "n";
    // The values after the name are parent, x, y, rotation, scaleX and scaleY. A parent of -1
    // marks a root.
    data.bones = {{"root", -1, 0, 0, 0, 1, 1}};
    std::vector<unsigned char> bytes = SkeletonBinaryWriter::write(data);
    // The bone's x: after magic, version, name, bone count, bone name and parent.
    const std::size_t x = 4 + 1 + 2 + 1 + 5 + 1;
    // A 32-bit NaN with its lowest byte first, the order in which the format stores its numbers.
    const unsigned char nan[4] = {0x00, 0x00, 0xc0, 0x7f};
    std::copy(nan, nan + 4, bytes.begin() + static_cast<long>(x));
    SkeletonBinary reader(nullptr);
    EXPECT_EQ(reader.readSkeletonData(bytes), nullptr);
    EXPECT_NE(reader.getError().find("not finite"), std::string::npos) << reader.getError();
}

}  // namespace
