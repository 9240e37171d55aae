#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "engine/base/autorelease_pool.h"
#include "engine/base/ref_ptr.h"
#include "engine/render/image.h"
#include "tests/program/program_support.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using prismo::test::runProgram;

// Gives the first .deb found, or an empty path when there is none. The directory must exist, since
// the iterator throws otherwise.
fs::path onlyDebIn(const fs::path& directory)
{
    for (const auto& entry : fs::directory_iterator(directory))
        if (entry.path().extension() == ".deb") return entry.path();
    return {};
}

// The Debian package CPack makes of this build, in a directory of its own.
class PackageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto packed = runProgram({PRISMO_CPACK_COMMAND, "-G", "DEB", "--config",
                                        std::string(PRISMO_BUILD_DIR) + "/CPackConfig.cmake", "-B",
                                        (work.path() / "out").string()});
        ASSERT_EQ(packed.status, 0) << packed.output;
        deb = onlyDebIn(work.path() / "out");
        ASSERT_FALSE(deb.empty()) << packed.output;
    }

    prismo::test::TempDir work;
    fs::path deb;
};

// Debian's policy checker: informational notes may stay, nothing worse.
TEST_F(PackageTest, LintianReportsNoErrorAndNoWarning)
{
    const auto checked = runProgram({"lintian", "--fail-on", "error,warning", "--display-info",
                                     "--tag-display-limit", "0", deb.string()});
    std::istringstream lines(checked.output);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_NE(line.rfind("E: ", 0), 0u) << line;
        EXPECT_NE(line.rfind("W: ", 0), 0u) << line;
    }
    EXPECT_EQ(checked.status, 0) << checked.output;
}

// Unpacked where nothing else is installed, the package plays from /usr/games with
// the font packages' fonts, and its manual page renders.
TEST_F(PackageTest, TheUnpackedPackagePlaysAndShowsThePlayfield)
{
    const auto section = runProgram({"dpkg-deb", "--field", deb.string(), "Section"});
    EXPECT_EQ(section.output, "games\n");
    // Read off the binary, not typed by hand, and joined to the font packages.
    const auto depends = runProgram({"dpkg-deb", "--field", deb.string(), "Depends"});
    // Read off the binary, the font packages, and the libraries opened by name when first needed.
    for (const char* package : {"libsdl2-2.0-0", "libbox2d", "fonts-comfortaa", "fonts-cantarell", "libcurl4",
                                "libsdl2-mixer-2.0-0", "libsdl2-ttf-2.0-0"})
        EXPECT_NE(depends.output.find(package), std::string::npos) << package << " in " << depends.output;

    const fs::path root = work.path() / "root";
    const auto unpacked = runProgram({"dpkg", "-x", deb.string(), root.string()});
    ASSERT_EQ(unpacked.status, 0) << unpacked.output;
    ASSERT_TRUE(fs::is_regular_file(root / "usr" / "share" / "prismo" / "physics" / "physics.plist"));
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string extension = entry.path().extension().string();
        EXPECT_TRUE(extension != ".ttf" && extension != ".otf") << "a font is shipped: " << entry.path();
    }
    const fs::path manual = root / "usr" / "share" / "man" / "man6" / "prismo.6.gz";
    const auto rendered = runProgram({"env", "MANWIDTH=100", "man", "-l", manual.string()});
    EXPECT_EQ(rendered.status, 0) << rendered.output;
    EXPECT_NE(rendered.output.find("--data-dir DIR"), std::string::npos) << rendered.output;

    const fs::path shot = work.path() / "shot.png";
    const auto played = runProgram({(root / "usr" / "games" / "prismo").string(), "--headless", "--fast",
                                    "--frames", "300", "--seed", "2", "--data-dir",
                                    (work.path() / "data").string(), "--screenshot", shot.string()});
    ASSERT_EQ(played.status, 0) << played.output;
    // Every label found its font where the font packages keep it.
    EXPECT_EQ(played.output.find("cannot open the font"), std::string::npos) << played.output;

    engine::RefPtr<engine::Image> image = engine::Image::create();
    ASSERT_TRUE(image->initWithImageFile(shot.string()));
    ASSERT_EQ(image->getWidth(), 540);
    ASSERT_EQ(image->getHeight(), 960);
    // The field's walls are drawn in their own grey; a package that lost its pictures
    // shows none of it.
    const std::uint8_t* pixels = image->getData().data();
    std::size_t wall = 0;
    const std::size_t count =
        static_cast<std::size_t>(image->getWidth()) * static_cast<std::size_t>(image->getHeight());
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
