// The program on a copy of its resources whose atlas index was damaged: it refuses the
// tree at its start, in one line naming the index and what is wrong, and exit status 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_file.h"

namespace {

namespace fs = std::filesystem;

// The index with word `word` (0 is "frame") of its first frame that has an outline
// replaced by `value`; the frame's line number and name come back too.
std::string damageFirstOutlinedFrame(const std::string& index, std::size_t word, const std::string& value,
                                     int& line, std::string& name)
{
    std::istringstream lines(index);
    std::string out;
    bool done = false;
    line = 0;
    for (std::string text; std::getline(lines, text);) {
        if (!done) ++line;
        std::vector<std::string> words;
        std::istringstream split(text);
        for (std::string w; split >> w;) words.push_back(w);
        if (!done && words.size() > 8 && words[0] == "frame" && words[7] != "0") {
            name = words[1];
            words[word] = value;
            text.clear();
            for (const std::string& w : words) text += (text.empty() ? "" : " ") + w;
            done = true;
        }
        out += text + "\n";
    }
    return out;
}

TEST(DamagedAtlasIndexTest, TheProgramRefusesTheTreeInOneLineWithStatusOne)
{
    const fs::path built = PRISMO_TEST_RESOURCES;
    if (!fs::exists(built / "HD" / "atlas.txt")) GTEST_SKIP() << "the game's resources are not built";
    struct Case {
        const char* folder;  // HD is the one a 540x960 run draws from
        std::size_t word;
        const char* value;
        const char* reason;
    };
    const Case cases[] = {
        {"HD", 7, "99999999999999", "99999999999999 points, more than the "},
        {"SD", 2, "7", "page 7, and the index has "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        prismo::test::TempDir work;
        const fs::path resources = work.path() / "resources";
        fs::copy(built, resources, fs::copy_options::recursive);
        const fs::path index = resources / c.folder / "atlas.txt";
        int line = 0;
        std::string name;
        const std::string damaged =
            damageFirstOutlinedFrame(prismo::test::readText(index), c.word, c.value, line, name);
        std::ofstream(index, std::ios::binary | std::ios::trunc) << damaged;
        ASSERT_FALSE(name.empty());

        const auto run =
            prismo::test::runProgram({"env", "SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy",
                                      PRISMO_PROGRAM, "--headless", "--fast", "--frames", "5", "--data-dir",
                                      (work.path() / "data").string(), "--resources", resources.string()});
        EXPECT_EQ(run.status, 1);
        const std::string start = "prismo: the atlas index " + index.string() + " is damaged: line " +
                                  std::to_string(line) + ": frame \"" + name + "\": " + c.reason;
        EXPECT_EQ(run.output.rfind(start, 0), 0u) << run.output;
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
    }
}

}  // namespace
