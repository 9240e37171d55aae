#pragma once

#include <memory>
#include <vector>

#include "engine/base/ref_ptr.h"
#include "game/storage/game_save_data_model.h"

class Ball;
class Gameplayb2d;

// The one way in to the saved game: the scene saves, tests and clears it here,
// and the gameplay layer takes its balls and state back from here.
class GameSaveManager {
public:
    static std::shared_ptr<GameSaveManager> getInstance();
    // Forgets the manager and its file's contents, so that the next use reads the
    // file again from the writable directory in force (tests, a new data folder).
    static void destroyInstance();

    // Opened and loaded on first use.
    GameSaveDataModel* getDataModel();

    bool game_save_available();
    void game_save_clear();
    void game_save(Gameplayb2d* layer);
    std::vector<engine::RefPtr<Ball>> game_get_saved_balls();

    GameSaveManager(const GameSaveManager&) = delete;
    GameSaveManager& operator=(const GameSaveManager&) = delete;
    ~GameSaveManager();

private:
    GameSaveManager() = default;

    engine::RefPtr<GameSaveDataModel> dataModel;
};
