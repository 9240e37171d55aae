/*
 * Keeps one shared manager that forwards saving, testing, clearing and reading back of the game to
 * a single data model, built on the first call that needs it.
 */
#include "game/storage/game_save_manager.h"

#include "game/gameplay/ball.h"

namespace {

std::shared_ptr<GameSaveManager>& instance()
{
    static std::shared_ptr<GameSaveManager> manager;
    return manager;
}

}  // namespace

std::shared_ptr<GameSaveManager> GameSaveManager::getInstance()
{
    std::shared_ptr<GameSaveManager>& manager = instance();
    if (!manager) manager = std::shared_ptr<GameSaveManager>(new GameSaveManager());
    return manager;
}

void GameSaveManager::destroyInstance()
{
    instance().reset();
}

GameSaveManager::~GameSaveManager() = default;

GameSaveDataModel* GameSaveManager::getDataModel()
{
    if (!dataModel) {
        auto* model = new GameSaveDataModel(GameSaveDataModel::kFileName);
        dataModel = model;
        // The new model starts with one reference and the RefPtr adds its own, so this leaves the
        // RefPtr as sole owner; releasing before the assignment would destroy the model too early.
        model->release();
    }
    return dataModel.get();
}

bool GameSaveManager::game_save_available()
{
    return getDataModel()->hasDataSaved();
}

void GameSaveManager::game_save_clear()
{
    getDataModel()->removeSavedData();
}

void GameSaveManager::game_save(Gameplayb2d* layer)
{
    getDataModel()->saveGame(layer);
}

std::vector<engine::RefPtr<Ball>> GameSaveManager::game_get_saved_balls()
{
    return getDataModel()->get_saved_balls();
}
