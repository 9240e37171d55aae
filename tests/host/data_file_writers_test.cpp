// Every writer that replaces a file in one step (the data files, the damaged copies,
// the outputs, the shared picture) against a folder someone prepared: a FIFO or a
// link where its temporary file could go, or the file itself a link. Each write runs
// in a child process with a guard, so a writer that blocks fails instead of hanging.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/base/ref_ptr.h"
#include "engine/io/atomic_file.h"
#include "engine/io/damaged_copy.h"
#include "engine/io/file_utils.h"
#include "engine/io/user_default.h"
#include "engine/render/image.h"
#include "game/storage/game_save_data_model.h"
#include "game/storage/sp_encryption.h"
#include "host/desktop_game_services.h"
#include "host/output_file.h"
#include "tests/support/child_run.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One writer as the game calls it: the file it writes in `dir` (a data directory)
// and how the game asks for the write; `write` returns whether it reported success.
struct Writer {
    const char* name;
    const char* file;
    // Where this writer put its temporary file before it made unique ones.
    const char* fixedTemporary;
    std::function<bool(const std::string& dir)> write;
    // What the written file holds, in a form a person can read.
    std::function<std::string(const std::string& content)> readable;
    const char* expected;
};

std::string asIs(const std::string& content)
{
    return content;
}

std::string deciphered(const std::string& content)
{
    return SPEncryption::decryptString(content);
}

void useDataDirectory(const std::string& dir)
{
    engine::FileUtils::destroyInstance();
    engine::FileUtils::getInstance().setWritablePath(dir);
}

bool writeSettings(const std::string& dir)
{
    useDataDirectory(dir);
    engine::UserDefault::destroyInstance();
    engine::UserDefault& settings = engine::UserDefault::getInstance();
    settings.setIntegerForKey("gems", 5000);
    return settings.flush();
}

bool writeSavedGame(const std::string& dir)
{
    useDataDirectory(dir);
    auto* model = new GameSaveDataModel(GameSaveDataModel::kFileName);
    const bool saved = model->save();
    model->release();
    return saved;
}

bool writeLeaderboard(const std::string& dir)
{
    DesktopGameServices services(dir);
    services.initialize();
    services.submitScore("highscore", 4321);
    return readFile(dir + "leaderboard.json").find("4321") != std::string::npos;
}

bool writeDamagedCopy(const std::string& dir)
{
    std::string why;
    return engine::keepDamagedCopy(dir + "zembla0", "what the damaged file held", why);
}

bool writeOutput(const std::string& path, const std::string& bytes)
{
    std::string why;
    return writeOutputFile(path, bytes, why);
}

bool writeSharedPicture(const std::string& dir)
{
    engine::RefPtr<engine::Image> image(engine::Image::create());
    image->release();
    std::vector<std::uint8_t> rgba(4 * 4 * 4, 200);
    return image->initWithRawData(std::move(rgba), 4, 4, false) && image->saveToFile(dir + "snapshot.png");
}

const std::vector<Writer>& writers()
{
    static const std::vector<Writer> table = {
        {"settings", "UserDefault.xml", ".UserDefault.xml.tmp", writeSettings, asIs, "gems"},
        {"saved game", GameSaveDataModel::kFileName, ".g23knssat2jhem.tmp", writeSavedGame, deciphered,
         "ballsarray"},
        {"leaderboard", "leaderboard.json", ".leaderboard.json.tmp", writeLeaderboard, asIs,
         "\"highscore\":4321"},
        {"damaged copy", "zembla0.damaged", ".zembla0.damaged.tmp", writeDamagedCopy, asIs,
         "what the damaged file held"},
        {"--report", "r.json", ".r.json.tmp",
         [](const std::string& dir) { return writeOutput(dir + "r.json", "{\"frames\":1}"); }, asIs,
         "{\"frames\":1}"},
        {"--screenshot", "s.png", ".s.png.tmp",
         [](const std::string& dir) { return writeOutput(dir + "s.png", "\x89PNG picture"); }, asIs,
         "PNG picture"},
        {"sharing snapshot", "snapshot.png", "snapshot.png.part", writeSharedPicture, asIs, "PNG"},
    };
    return table;
}

// The data files the game keeps and rewrites, which a player may have linked elsewhere.
const std::set<std::string> kDataFiles = {"settings", "saved game", "leaderboard"};

enum class Plant { FIFO, LINK };

class DataFileWritersTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        engine::setTemporaryNameEndingsForTesting({});
        engine::UserDefault::destroyInstance();
        engine::FileUtils::destroyInstance();
    }

    std::string data() const { return dir.str() + "data/"; }

    // The write in a child process; true when it ended in time and reported success.
    bool writeInChild(const Writer& writer, std::string& output)
    {
        const prismo::test::ChildRun run =
            prismo::test::runInChild([&] { return writer.write(data()) ? 0 : 1; }, 20);
        output = run.output;
        EXPECT_FALSE(run.timedOut) << "the write blocked";
        return run.exited && run.status == 0;
    }

    prismo::test::TempDir dir;
};

}  // namespace

TEST_F(DataFileWritersTest, NothingAtATemporaryNameIsOpenedFollowedOrReplaced)
{
    // The first names a writer would pick, each taken before it looks.
    const std::vector<std::string> guesses = {"AAAAAA", "BBBBBB", "CCCCCC"};
    const fs::path victim = dir.path() / "victim.txt";
    for (const Writer& writer : writers()) {
        for (const Plant plant : {Plant::FIFO, Plant::LINK}) {
            SCOPED_TRACE(std::string(writer.name) + (plant == Plant::FIFO ? ", FIFOs" : ", links") +
                         " at its temporary names");
            fs::remove_all(data());
            fs::create_directories(data());
            std::ofstream(victim, std::ios::binary) << "not yours to write";
            std::vector<fs::path> planted = {data() + writer.fixedTemporary};
            for (const std::string& guess : guesses)
                planted.push_back(data() + "." + writer.file + ".tmp." + guess);
            for (const fs::path& path : planted) {
                if (plant == Plant::FIFO)
                    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << path;
                else
                    fs::create_symlink(victim, path);
            }
            std::size_t asked = 0;
            engine::setTemporaryNameEndingsForTesting(
                [&] { return asked < guesses.size() ? guesses[asked++] : std::string("DDDDDD"); });

            std::string output;
            EXPECT_TRUE(writeInChild(writer, output)) << output;
            EXPECT_EQ(readFile(victim), "not yours to write");
            const fs::path target = data() + writer.file;
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target))) << target;
            EXPECT_NE(writer.readable(readFile(target)).find(writer.expected), std::string::npos)
                << readFile(target);
            // What was planted is still there as it was, and nothing else was left.
            for (const fs::path& path : planted) {
                const fs::file_status status = fs::symlink_status(path);
                if (plant == Plant::FIFO) {
                    EXPECT_EQ(status.type(), fs::file_type::fifo) << path;
                } else {
                    EXPECT_EQ(status.type(), fs::file_type::symlink) << path;
                    if (status.type() == fs::file_type::symlink) {
                        EXPECT_EQ(fs::read_symlink(path), victim);
                    }
                }
            }
            std::set<fs::path> left;
            for (const auto& entry : fs::directory_iterator(data())) left.insert(entry.path());
            std::set<fs::path> expected(planted.begin(), planted.end());
            expected.insert(target);
            // A writer that first reads its file keeps nothing else there either.
            EXPECT_EQ(left, expected);
        }
    }
}

TEST_F(DataFileWritersTest, ADataFileThatIsALinkStaysOneAndItsTargetTakesTheWrite)
{
    for (const Writer& writer : writers()) {
        if (!kDataFiles.count(writer.name)) continue;
        SCOPED_TRACE(writer.name);
        fs::remove_all(dir.path());
        fs::create_directories(data());
        // Kept in another folder (a synced one, say), by a relative link.
        const fs::path elsewhere = dir.path() / "synced" / writer.file;
        fs::create_directories(elsewhere.parent_path());
        const fs::path link = data() + writer.file;
        fs::create_symlink(fs::path("..") / "synced" / writer.file, link);

        std::string output;
        EXPECT_TRUE(writeInChild(writer, output)) << output;
        ASSERT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(fs::read_symlink(link), fs::path("..") / "synced" / writer.file);
        EXPECT_NE(writer.readable(readFile(elsewhere)).find(writer.expected), std::string::npos)
            << readFile(elsewhere);
        EXPECT_FALSE(fs::exists(elsewhere.parent_path() / ("." + std::string(writer.file) + ".tmp")));
    }
}
