#pragma once

#include <string>
#include <vector>

#include "game/storage/saved_ball_record.h"
#include "game/storage/saved_level_info.h"
#include "game/storage/sp_file_model.h"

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

    std::vector<SavedBallRecord> get_saved_ball_records() const;
    SavedLevelInfo get_saved_level_info() const;
};
