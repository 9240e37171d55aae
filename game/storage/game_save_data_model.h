#pragma once

#include <string>
#include <vector>

#include "engine/base/ref_ptr.h"
#include "game/storage/saved_ball_record.h"
#include "game/storage/saved_level_info.h"
#include "game/storage/sp_file_model.h"

class Ball;
class Gameplayb2d;

// The game in progress, kept enciphered so that it can be resumed after the
// application was closed or killed: its balls under "ballsarray" and the
// layer's state under "gamestateobject". Both members are always there; empty
// ones mean there is no saved game.
class GameSaveDataModel : public SPFileModel {
public:
    static constexpr const char* kFileName = "g23knssat2jhem";

    explicit GameSaveDataModel(const std::string& fileName);

    void preload() override;

    bool hasDataSaved() const;
    // Empties both members and saves.
    void removeSavedData();

    // Replaces the saved game by these balls and this state. The file is written
    // once: a process killed during the save leaves either the previous game or
    // this one, never an emptied file.
    void storeGame(const std::vector<SavedBallRecord>& balls, const SavedLevelInfo& state);

    // Replaces the saved game by the layer's current one, in one write. Balls in
    // play that have dropped past the platform on the floor's side of the
    // catcher count as lost; a game with no ball left that does not is no game
    // to resume, and the save is emptied instead.
    void saveGame(Gameplayb2d* layer);
    // The layer's game as it would be saved: its balls and its state.
    static std::vector<SavedBallRecord> collect_ball_records(Gameplayb2d* layer, int& ballsInPlay);
    static SavedLevelInfo collect_level_info(Gameplayb2d* layer);

    // A new ball for every record, in file order (lost balls first, as saved).
    std::vector<engine::RefPtr<Ball>> get_saved_balls() const;
    std::vector<SavedBallRecord> get_saved_ball_records() const;
    SavedLevelInfo get_saved_level_info() const;
};
