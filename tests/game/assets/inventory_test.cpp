// The resources the build makes: every file the game loads by name, at every
// resolution, with the sizes the three resolution classes expect.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/game/assets/game_resources.h"

namespace fs = std::filesystem;
using namespace prismo::test;

namespace {

// Returns at most n bytes. The string is cut to what was really read, so a missing or short file
// gives a shorter string and never matches a signature through its zero padding.
std::string readHead(const std::string& path, std::size_t n)
{
    std::ifstream in(path, std::ios::binary);
    std::string head(n, '\0');
    in.read(head.data(), static_cast<std::streamsize>(n));
    head.resize(static_cast<std::size_t>(in.gcount()));
    return head;
}

}  // namespace

TEST(ResourceInventory, EveryPictureExistsInSdHdAndHdrAtAHalfAndAQuarterOfItsHdrSize)
{
    const auto pictures = inventoryPictures();
    // 72 named pictures, 39 ball skins and the 35 trails the catalogue names.
    ASSERT_EQ(pictures.size(), 72u + 39u + 35u);
    for (const auto& name : pictures) {
        SCOPED_TRACE(name);
        const auto hdr = pngSize(resourcePath("HDR/" + name));
        const auto hd = pngSize(resourcePath("HD/" + name));
        const auto sd = pngSize(resourcePath("SD/" + name));
        ASSERT_TRUE(hdr && hd && sd) << "missing or not a PNG in one of the resolution folders";
        // The slack is one whole pixel of the smaller picture, which allows for rounding either
        // way: an HDR width of 101 passes with an HD width of 50 (100) or 51 (102).
        EXPECT_LE(std::abs(hd->first * 2 - hdr->first), 2);
        EXPECT_LE(std::abs(hd->second * 2 - hdr->second), 2);
        EXPECT_LE(std::abs(sd->first * 4 - hdr->first), 4);
        EXPECT_LE(std::abs(sd->second * 4 - hdr->second), 4);
        // The slack alone would accept an empty picture: an HDR width of 4 against an SD width of
        // 0 differs by just 4.
        EXPECT_GE(sd->first, 1);
        EXPECT_GE(sd->second, 1);
    }
}

TEST(ResourceInventory, BallSkinsAreSquarePicturesOfOneSize)
{
    const auto first = pngSize(resourcePath("HDR/balls/circle_0.png"));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->first, first->second);
    for (int i = 1; i <= 38; ++i) {
        const std::string name = "HDR/balls/circle_" + std::to_string(i) + ".png";
        SCOPED_TRACE(name);
        // This compares optionals, so a missing file fails too: none is never equal to the size
        // asserted above.
        EXPECT_EQ(pngSize(resourcePath(name)), first);
    }
}

TEST(ResourceInventory, FontsAreTrueTypeOrOpenTypeFilesAtTheRoot)
{
    for (const auto& name : fontFiles()) {
        SCOPED_TRACE(name);
        const std::string head = readHead(resourcePath(name), 4);
        // The length is given because the literal starts with a zero byte; without it the string
        // would end there and be empty.
        const bool trueType = head == std::string("\x00\x01\x00\x00", 4) || head == "true";
        const bool openType = head == "OTTO";
        EXPECT_TRUE(name.ends_with(".otf") ? openType || trueType : trueType) << "not a font file";
        EXPECT_EQ(fs::exists(resourcePath("HD/" + name)), false) << "fonts belong at the root";
    }
}

TEST(ResourceInventory, ShapeFileAndSoundsLieAtTheRoot)
{
    EXPECT_TRUE(fs::is_regular_file(resourcePath("physics/physics.plist")));
    ASSERT_EQ(soundNames().size(), 24u);
    for (const auto& name : soundNames()) {
        SCOPED_TRACE(name);
        // Three bytes are enough for either start. The casts matter where char is signed, as 0xFF
        // would then compare as -1. For the bytes FF FB, FB & E0 is E0, so the sync is accepted.
        const std::string head = readHead(resourcePath("MP3/" + name + ".mp3"), 3);
        // An MP3 starts with an ID3 tag or straight with a frame sync.
        const bool mp3 = head == "ID3" || (head.size() == 3 && static_cast<unsigned char>(head[0]) == 0xFF &&
                                           (static_cast<unsigned char>(head[1]) & 0xE0) == 0xE0);
        EXPECT_TRUE(mp3);
    }
}
