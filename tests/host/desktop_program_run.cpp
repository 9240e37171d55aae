/*
 * Runs the whole desktop program inside the test process and returns its parsed report, dropping
 * the game's singletons before and after so that only files carry over between runs.
 */
#include "tests/host/desktop_program_run.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/io/file_utils.h"
#include "engine/io/user_default.h"
#include "game/app/game.h"
#include "game/app/space_director.h"
#include "game/storage/game_save_manager.h"

namespace prismo::test {

namespace {

// What a new process would not remember.
void forgetTheProcess()
{
    SpaceDirector::destroyInstance();
    GameSaveManager::destroyInstance();
    engine::FileUtils::destroyInstance();
    engine::UserDefault::destroyInstance();
    // Game is kept, not destroyed, so its two startup flags are put back by hand.
    Game::getInstance()->setDidShowLoading(false);
    Game::getInstance()->setDidSeeLogoAnimationStart(false);
}

}  // namespace

rapidjson::Document runDesktopProgram(const std::string& directory, std::vector<std::string> options,
                                      int& status, const DesktopProgram::Extension& extend)
{
    forgetTheProcess();
    const std::string report = directory + "report.json";
    // Without this, a run that writes no report would return the previous run's. With the file
    // gone, the text is empty and the parsed document is not an object.
    std::filesystem::remove(report);
    options.insert(options.end(), {"--headless", "--fast", "--data-dir", directory + "data", "--resources",
                                   PRISMO_TEST_RESOURCES, "--report", report});
    status = DesktopProgram::run(options, extend);
    forgetTheProcess();

    std::ifstream in(report);
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document json;
    json.Parse(text.str().c_str());
    return json;
}

}  // namespace prismo::test
