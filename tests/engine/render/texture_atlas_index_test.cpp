/*
 * Checks the text form of a texture atlas index: what toString() writes, parse() must read back
 * unchanged, and damaged text must be refused. A small helper wraps a frame line in a valid header
 * and page, so that each bad case differs from a good file in one place. A refusal has to give its
 * reason, leave the index empty and allocate little, however large the counts in the text are.
 */
#include "engine/render/texture_atlas_index.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/peak_memory.h"

namespace {

using engine::TextureAtlasIndex;

// One page, then the frame line given (the third line of the file).
std::string indexWith(const std::string& frameLine)
{
    return "prismo-atlas 1\npage atlas/page_0.png\n" + frameLine + "\n";
}

// A picture 4 x 4 at the page's corner whose outline is one triangle.
const std::string kGoodFrame = "frame a.png 0 0 0 4 4 3 0 0 1 0 0 1 3 0 1 2";

TEST(TextureAtlasIndexTest, AnIndexReadsBackAsItWasWritten)
{
    TextureAtlasIndex written;
    written.pages = {"atlas/page_0.png", "atlas/page_1.png"};
    TextureAtlasIndex::Frame frame;
    frame.page = 1;
    frame.rect = engine::Rect(2.f, 3.5f, 40.f, 20.f);
    // 0.333333343 is the float nearest to a third. It comes back equal only if the text carries
    // enough digits, while 0.125 would survive a short form.
    frame.mesh.points = {{0.f, 0.f}, {1.f, 0.f}, {0.125f, 1.f}, {0.333333343f, 0.5f}};
    frame.mesh.indices = {0, 1, 2, 1, 2, 3};
    written.frames["shop/back.png"] = frame;
    // A frame without an outline: both of its counts are written as 0 and must be read as an empty
    // mesh.
    written.frames["__white.png"] = TextureAtlasIndex::Frame{0, engine::Rect(60.f, 0.f, 4.f, 4.f), {}};

    TextureAtlasIndex read;
    std::string error;
    ASSERT_TRUE(read.parse(written.toString(), error)) << error;
    EXPECT_EQ(error, "");
    EXPECT_EQ(read.pages, written.pages);
    ASSERT_EQ(read.frames.size(), 2u);
    const TextureAtlasIndex::Frame& back = read.frames.at("shop/back.png");
    EXPECT_EQ(back.page, 1u);
    EXPECT_EQ(back.rect, frame.rect);
    EXPECT_EQ(back.mesh.points, frame.mesh.points);
    EXPECT_EQ(back.mesh.indices, frame.mesh.indices);
    // Writing the parsed index again must give the same text, which also covers the frame whose
    // fields are not compared above.
    EXPECT_EQ(read.toString(), written.toString());
}

// Every count is held to what the rest of the file can hold, so a damaged index costs
// no more memory than its own size, whatever it claims.
TEST(TextureAtlasIndexTest, ABadIndexIsRefusedWithItsReasonAndNothingOfTheToldSizeIsAllocated)
{
    // The reason is only a part of the expected message. Byte counts in it start right after the
    // number that was read and include the line's end: after the huge point count, " 0 0 0" and
    // the newline make 7 bytes.
    struct Case {
        const char* name;
        std::string text;
        const char* reason;
    };
    // 25 000 000 points are 200 MB of outline, and 100 000 000 indices as many.
    const Case cases[] = {
        {"a huge point count", indexWith("frame a.png 0 0 0 4 4 99999999999999 0 0 0"),
         "line 3: frame \"a.png\": 99999999999999 points, more than the 7 bytes left in the file hold"},
        {"a point count past the end of the file", indexWith("frame a.png 0 0 0 4 4 25000000 0 0 1 1 0"),
         "25000000 points, more than the 11 bytes left"},
        {"a point count no integer holds", indexWith("frame a.png 0 0 0 4 4 999999999999999999999999999 0"),
         "999999999999999999999999999 points, more than"},
        {"a negative point count", indexWith("frame a.png 0 0 0 4 4 -1 0 0 0"),
         "frame \"a.png\": \"-1\" is not a count of points"},
        {"a huge index count", indexWith("frame a.png 0 0 0 4 4 0 99999999999999 0 0"),
         "99999999999999 indices, more than the 5 bytes left"},
        {"an index count past the end of the file", indexWith("frame a.png 0 0 0 4 4 0 100000000 0 0 0"),
         "100000000 indices, more than"},
        {"a negative index count", indexWith("frame a.png 0 0 0 4 4 0 -3 0 0 0"),
         "\"-3\" is not a count of indices"},
        {"a page past the pages", indexWith("frame a.png 1 0 0 4 4 0 0"),
         "frame \"a.png\": page 1, and the index has 1 page"},
        {"a negative page", indexWith("frame a.png -1 0 0 4 4 0 0"), "\"-1\" is not a page number"},
        {"an index past the outline", indexWith("frame a.png 0 0 0 4 4 3 0 0 1 0 0 1 3 0 1 3"),
         "index 3 of an outline of 3 points"},
        {"an index a mesh cannot hold", indexWith("frame a.png 0 0 0 4 4 0 3 65536 0 0"),
         "index 65536 of an outline of 0 points"},
        {"indices that are no whole triangles", indexWith("frame a.png 0 0 0 4 4 3 0 0 1 0 0 1 2 0 1"),
         "2 indices, not whole triangles"},
        {"a rectangle left of the page", indexWith("frame a.png 0 -4 0 4 4 0 0"),
         "its rectangle lies on no page"},
        {"a rectangle no page is that large", indexWith("frame a.png 0 0 0 1e30 4 0 0"),
         "its rectangle lies on no page"},
        {"a rectangle of no size", indexWith("frame a.png 0 0 0 0 4 0 0"), "its rectangle lies on no page"},
        {"a coordinate that is no number", indexWith("frame a.png 0 0 nan 4 4 0 0"),
         "\"nan\" is not a number"},
        {"an outline point outside its picture", indexWith("frame a.png 0 0 0 4 4 3 0 0 1.5 0 0 1 3 0 1 2"),
         "a point of its outline lies outside it"},
        {"a frame cut short", indexWith("frame a.png 0 0 0 4"), "the end of the file is not a number"},
        {"a frame listed twice", indexWith(kGoodFrame + "\n" + kGoodFrame),
         "line 4: frame \"a.png\": listed twice"},
        {"a word that is neither page nor frame", indexWith("picture a.png"),
         "line 3: \"picture\" is neither a page nor a frame"},
        {"a page without a file", "prismo-atlas 1\npage", "line 2: a page without a file name"},
        {"another version", "prismo-atlas 2\n", "it does not begin with \"prismo-atlas 1\""},
        {"no index at all", "\x89PNG\r\n", "it does not begin with \"prismo-atlas 1\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made before parse(), so that the rise it measures includes whatever parse() allocates.
        prismo::test::PeakMemory memory;
        TextureAtlasIndex index;
        // The index starts with an old page, so the check below shows that a failed parse clears
        // earlier content as well as its own partial result.
        index.pages = {"left over"};
        std::string error;
        EXPECT_FALSE(index.parse(c.text, error));
        // The whole error is printed on a mismatch, since the search alone would only tell that
        // the reason was not found.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_TRUE(index.pages.empty());
        EXPECT_TRUE(index.frames.empty());
        if (memory.available()) {
            // The limit is 32 MiB. Reserving room for the claimed 25 000 000 points, 200 MB, would
            // go far past it, while the short texts here need next to nothing. Where memory cannot
            // be measured the check is skipped.
            EXPECT_LT(memory.rise(), 32u << 20);
        }
    }
}

TEST(TextureAtlasIndexTest, AFrameWithAnOutlineIsRead)
{
    TextureAtlasIndex index;
    std::string error;
    // The counterpart to the refusals: several bad cases are this frame with one number changed,
    // so its acceptance shows that they fail for that number alone.
    ASSERT_TRUE(index.parse(indexWith(kGoodFrame), error)) << error;
    // Asserted first because at() throws when the name is not in the map.
    ASSERT_EQ(index.frames.count("a.png"), 1u);
    EXPECT_EQ(index.frames.at("a.png").mesh.indices.size(), 3u);
}

}  // namespace
