// The whole program struck down by SIGKILL at any moment while it keeps saving:
// every file of its data directory must still read whole, and a game once saved
// must never be lost to a kill.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/base/random.h"
#include "engine/io/file_utils.h"
#include "engine/io/user_default.h"
#include "game/shop/shop_data_model.h"
#include "game/storage/game_save_data_model.h"
#include "game/storage/game_save_manager.h"
#include "host/desktop_app.h"
#include "host/gameplay_host.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

class KilledProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!fs::exists(std::string(PRISMO_TEST_RESOURCES) + "/physics/physics.plist"))
            GTEST_SKIP() << "the game's resources are not built";
        // Autoplayed, and sent to the background (where it saves) every two seconds of
        // play, which leaves the player time to resume and score in between.
        std::ofstream script(dir.path() / "saves.txt");
        for (int frame = 400; frame < 5000; frame += 120)
            script << frame << " background\n" << frame + 10 << " foreground\n";
    }

    // Forks the program and kills it `microseconds` after a game it played is saved (or,
    // with one saved by an earlier run, after its start); false when it ended first.
    // Waiting for the save rather than for a time keeps the kills among the saves on a
    // loaded machine too.
    bool runAndKill(unsigned microseconds)
    {
        const std::vector<std::string> arguments = {"--headless",
                                                    "--fast",
                                                    "--autoplay",
                                                    "--seed",
                                                    "3",
                                                    "--frames",
                                                    "5000",
                                                    "--data-dir",
                                                    data(),
                                                    "--resources",
                                                    PRISMO_TEST_RESOURCES,
                                                    "--script",
                                                    (dir.path() / "saves.txt").string()};
        const pid_t child = ::fork();
        if (child == 0) {
            // The engine's log would only clutter the test's output.
            engine::setLogHandler([](const std::string&) {});
            _exit(DesktopApp::main(arguments, GameplayHost::configure));
        }
        for (int waited = 0; waited < 1200 && !savedGameAvailable(); ++waited) {
            if (::waitpid(child, nullptr, WNOHANG) == child) return false;
            ::usleep(50000);
        }
        ::usleep(microseconds);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

    std::string data() const { return dir.str() + "data/"; }

    // Read back in this process, as the next start would.
    bool savedGameAvailable() const
    {
        if (!fs::exists(fs::path(data()) / GameSaveDataModel::kFileName)) return false;
        engine::FileUtils::destroyInstance();
        engine::FileUtils::getInstance().setWritablePath(data());
        GameSaveManager::destroyInstance();
        const bool saved = GameSaveManager::getInstance()->game_save_available();
        GameSaveManager::destroyInstance();
        return saved;
    }

    prismo::test::TempDir dir;
};

}  // namespace

TEST_F(KilledProgramTest, EveryFileReadsWholeAfterAKillAndASavedGameStaysSaved)
{
    engine::random::seed(19);
    bool everSaved = false;
    int kills = 0;
    for (int attempt = 0; attempt < 12; ++attempt) {
        if (runAndKill(static_cast<unsigned>(engine::random::range(0, 4000)) * 1000u)) ++kills;

        // Read back in this process, as the next start would.
        prismo::test::LogCapture log;
        engine::FileUtils::destroyInstance();
        engine::FileUtils::getInstance().setWritablePath(data());
        engine::UserDefault::destroyInstance();
        GameSaveManager::destroyInstance();
        const bool saved = GameSaveManager::getInstance()->game_save_available();
        {
            auto* shop = new ShopDataModel();
            EXPECT_FALSE(shop->isKeptAsItIs());
            shop->release();
        }
        EXPECT_FALSE(engine::UserDefault::getInstance().isKeptAsItIs());
        engine::UserDefault::destroyInstance();
        GameSaveManager::destroyInstance();

        EXPECT_EQ(log.count("invalida data"), 0) << "attempt " << attempt;
        EXPECT_EQ(log.count("damaged"), 0) << "attempt " << attempt;
        for (const auto& entry : fs::directory_iterator(data()))
            EXPECT_NE(entry.path().extension(), ".damaged") << entry.path();
        // Once a game was saved, a kill leaves a game saved: the last one or the one
        // being written, never an empty file in between.
        if (everSaved) {
            EXPECT_TRUE(saved) << "attempt " << attempt;
        }
        everSaved = everSaved || saved;
    }
    EXPECT_TRUE(everSaved);
    EXPECT_GE(kills, 6);
    engine::FileUtils::destroyInstance();
}
