#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/base/autorelease_pool.h"
#include "engine/base/ref_ptr.h"
#include "engine/render/image.h"
#include "tests/program/program_support.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using prismo::test::runProgram;

fs::path onlyDebIn(const fs::path& directory)
{
    for (const auto& entry : fs::directory_iterator(directory))
        if (entry.path().extension() == ".deb") return entry.path();
    return {};
}

// The Debian package CPack makes of this build, unpacked where nothing else is
// installed, plays.
TEST(PackageTest, TheUnpackedPackagePlaysAndShowsThePlayfield)
{
    prismo::test::TempDir work;
    const auto packed = runProgram({PRISMO_CPACK_COMMAND, "-G", "DEB", "--config",
                                    std::string(PRISMO_BUILD_DIR) + "/CPackConfig.cmake", "-B",
                                    (work.path() / "out").string()});
    ASSERT_EQ(packed.status, 0) << packed.output;
    const fs::path deb = onlyDebIn(work.path() / "out");
    ASSERT_FALSE(deb.empty()) << packed.output;

    const auto section = runProgram({"dpkg-deb", "--field", deb.string(), "Section"});
    EXPECT_EQ(section.output, "games\n");
    // Read off the binary, not typed by hand.
    const auto depends = runProgram({"dpkg-deb", "--field", deb.string(), "Depends"});
    EXPECT_NE(depends.output.find("libsdl2-2.0-0"), std::string::npos) << depends.output;
    EXPECT_NE(depends.output.find("libbox2d"), std::string::npos) << depends.output;
    // Opened by name when first needed, so not read off the binary.
    for (const char* opened : {"libcurl4", "libsdl2-mixer-2.0-0", "libsdl2-ttf-2.0-0"})
        EXPECT_NE(depends.output.find(opened), std::string::npos) << depends.output;

    const fs::path root = work.path() / "root";
    const auto unpacked = runProgram({"dpkg", "-x", deb.string(), root.string()});
    ASSERT_EQ(unpacked.status, 0) << unpacked.output;
    ASSERT_TRUE(fs::is_regular_file(root / "usr" / "share" / "prismo" / "fonts" / "Blogger_Sans.otf"));

    const fs::path shot = work.path() / "shot.png";
    const auto played =
        runProgram({(root / "usr" / "bin" / "prismo").string(), "--headless", "--fast", "--frames", "300",
                    "--seed", "2", "--data-dir", (work.path() / "data").string(), "--screenshot", shot.string()});
    ASSERT_EQ(played.status, 0) << played.output;

    engine::RefPtr<engine::Image> image = engine::Image::create();
    ASSERT_TRUE(image->initWithImageFile(shot.string()));
    ASSERT_EQ(image->getWidth(), 540);
    ASSERT_EQ(image->getHeight(), 960);
    // The field's walls are drawn in their own grey; a package that lost its pictures
    // shows none of it.
    const std::uint8_t* pixels = image->getData().data();
    std::size_t wall = 0;
    const std::size_t count = static_cast<std::size_t>(image->getWidth()) * static_cast<std::size_t>(image->getHeight());
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = pixels + i * 4;
        const auto near = [](int value) { return std::abs(value - 86) <= 6; };
        if (near(p[0]) && near(p[1]) && near(p[2])) ++wall;
    }
    EXPECT_GT(wall, count / 50) << "wall-grey pixels: " << wall;
    // No frame loop drains the pool here.
    image = nullptr;
    engine::AutoreleasePool::getInstance().clear();
}

}  // namespace
