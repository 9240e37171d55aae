// The whole program over a data directory that is not what it expects: files that
// cannot be read, that would never end or block the start, and a directory that
// takes no writes. Each run happens in a child process with a guard against a hang.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/io/user_default.h"
#include "game/platform/game_services_client.h"
#include "game/storage/game_save_data_model.h"
#include "game/storage/sp_encryption.h"
#include "host/desktop_app.h"
#include "host/desktop_game_services.h"
#include "host/gameplay_host.h"
#include "tests/support/child_run.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unreadable_file.h"

namespace fs = std::filesystem;
using prismo::test::Unreadable;

namespace {

class HostileDataDirTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!fs::exists(std::string(PRISMO_TEST_RESOURCES) + "/physics/physics.plist"))
            GTEST_SKIP() << "the game's resources are not built";
        fs::create_directories(data());
        // Reachable by the unprivileged user the runs take (see UnprivilegedScope).
        fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec);
        // That user may not reach the build's own resources: a checkout inside a home of
        // mode 0700 hides them. The runs read a copy in this open directory instead.
        prismo::test::copyReadableByAll(PRISMO_TEST_RESOURCES, resources());
    }

    fs::path data() const { return dir.path() / "data"; }
    fs::path resources() const { return dir.path() / "resources"; }
    std::string file(const std::string& name) const { return (dir.path() / name).string(); }

    // The program as main() wires it, the leaderboard included, autoplayed for
    // `frames` and closed like a window at `quitFrame` (so that it saves).
    prismo::test::ChildRun play(int frames, int quitFrame, fs::perms dataPermissions = fs::perms::all)
    {
        std::ofstream(file("quit.txt")) << quitFrame << " quit\n";
        const std::vector<std::string> arguments = {"--headless",
                                                    "--fast",
                                                    "--autoplay",
                                                    "--seed",
                                                    "1",
                                                    "--frames",
                                                    std::to_string(frames),
                                                    "--data-dir",
                                                    data().string(),
                                                    "--resources",
                                                    resources().string(),
                                                    "--script",
                                                    file("quit.txt")};
        return prismo::test::runInChild([&] {
            prismo::test::UnprivilegedScope unprivileged(data(), dataPermissions);
            // What the run may do there, for the tests that rely on it.
            std::fprintf(stderr, "the run %s create files in its data directory\n",
                         prismo::test::mayCreateFileIn(data()) ? "may" : "may not");
            return DesktopApp::main(arguments, [&](DesktopApp& app) {
                auto services = std::make_shared<DesktopGameServices>(app.getOptions().getDataDirectory());
                services->initialize();
                GameServicesClient::setInstance(services);
                GameplayHost::configure(app);
                app.setCloseNotice([] { GameplayHost::window_will_close(); });
            });
        });
    }

    prismo::test::TempDir dir;
};

}  // namespace

TEST_F(HostileDataDirTest, FilesThatCannotBeReadNeitherStopTheStartNorAreReplaced)
{
    const char* const names[] = {engine::UserDefault::fileName(), "leaderboard.json", "g23knssat2jhem",
                                 "zembla0"};
    struct Case {
        Unreadable kind;
        const char* name;
    };
    const Case cases[] = {
        {Unreadable::FIFO, "a FIFO"},
        {Unreadable::LINK_TO_DEVICE, "a link to /dev/zero"},
        {Unreadable::DIRECTORY, "a directory"},
        {Unreadable::TOO_LARGE, "a huge file"},
    };
    for (const Case& c : cases) {
        for (const char* name : names) {
            SCOPED_TRACE(std::string(name) + " is " + c.name);
            fs::remove_all(data());
            fs::create_directories(data());
            const fs::path path = data() / name;
            prismo::test::makeUnreadable(c.kind, path, "{}");
            const fs::file_type before = fs::symlink_status(path).type();

            const prismo::test::ChildRun run = play(120, 110);
            ASSERT_FALSE(run.timedOut) << run.output;
            ASSERT_TRUE(run.exited) << run.output;
            // It played, said which file it could not read, and left that file alone.
            EXPECT_NE(run.output.find("cannot read " + path.string()), std::string::npos) << run.output;
            EXPECT_EQ(fs::symlink_status(path).type(), before);
            if (c.kind == Unreadable::TOO_LARGE) {
                EXPECT_EQ(fs::file_size(path), 96u << 20);
            }
            EXPECT_FALSE(fs::exists(path.string() + ".damaged"));
            // A store that was kept could not take this run's changes: the exit status says so.
            if (run.status != 0) {
                EXPECT_EQ(run.status, DesktopApp::kSaveFailed) << run.output;
                EXPECT_NE(run.output.find("the last save of " + path.string() + " failed"), std::string::npos)
                    << run.output;
            }
        }
    }
}

TEST_F(HostileDataDirTest, ASaveIntoAReadOnlyDirectoryFailsAloudAndLosesNothingOlder)
{
    // A first run leaves a scored game saved and every file in place.
    prismo::test::ChildRun first = play(700, 650);
    ASSERT_TRUE(first.exited && first.status == 0) << first.output;
    EXPECT_NE(first.output.find("the run may create files in its data directory"), std::string::npos)
        << first.output;
    const fs::path save = data() / "g23knssat2jhem";
    ASSERT_TRUE(fs::exists(save));
    std::ifstream in(save, std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    // The next one can write nothing there.
    const auto readOnly = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                          fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    prismo::test::ChildRun second = play(700, 650, readOnly);
    ASSERT_TRUE(second.exited) << second.output;
    // Root would write there all the same: the run must really be one that cannot.
    ASSERT_NE(second.output.find("the run may not create files in its data directory"), std::string::npos)
        << second.output;
    EXPECT_EQ(second.status, DesktopApp::kSaveFailed) << second.output;
    EXPECT_NE(second.output.find("cannot save to " + save.string() + ": Permission denied"),
              std::string::npos)
        << second.output;
    EXPECT_NE(second.output.find("prismo: the last save of " + save.string() + " failed: Permission denied"),
              std::string::npos)
        << second.output;
    std::ifstream again(save, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()), saved);
}

TEST_F(HostileDataDirTest, FilesNestedTooDeepAreKeptAsideAsDamagedAndThePlayGoesOn)
{
    const std::string arrays = std::string(150000, '[') + std::string(150000, ']');
    struct File {
        const char* name;
        bool enciphered;
    };
    const File files[] = {
        {GameSaveDataModel::kFileName, true}, {"zembla0", true}, {"leaderboard.json", false}};
    struct Shape {
        const char* name;
        std::string json;
    };
    const Shape shapes[] = {
        {"150 000 nested arrays", arrays},
        // An object at the top passes for the document the game expects, until it is walked.
        {"an object holding them", "{\"ballsarray\":" + arrays + ",\"skins\":" + arrays + "}"},
    };
    for (const File& f : files) {
        for (const Shape& shape : shapes) {
            SCOPED_TRACE(std::string(f.name) + " holds " + shape.name);
            fs::remove_all(data());
            fs::create_directories(data());
            const fs::path path = data() / f.name;
            const std::string stored = f.enciphered ? SPEncryption::encryptString(shape.json) : shape.json;
            std::ofstream(path, std::ios::binary) << stored;

            const prismo::test::ChildRun run = play(120, 110);
            if (run.timedOut || !run.exited) {
                ADD_FAILURE() << (run.timedOut ? "it hung: " : "it crashed: ") << run.output.substr(0, 2000);
                continue;
            }
            EXPECT_EQ(run.status, 0) << run.output.substr(0, 2000);
            const std::string kept = path.string() + ".damaged";
            EXPECT_NE(run.output.find(path.string() + " is damaged; its content is kept in " + kept),
                      std::string::npos)
                << run.output.substr(0, 2000);
            std::ifstream in(kept, std::ios::binary);
            EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) ==
                        stored);
        }
    }
}
