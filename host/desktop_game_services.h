#pragma once

#include <functional>
#include <map>
#include <string>

#include "game/platform/game_services_client.h"

// The desktop's game services: one local account that connects as soon as
// it is asked (a toast over the running scene says so), and a leaderboard file, <data>/leaderboard.json,
// holding the best score of each leaderboard. The file is replaced in one step, so it always holds a complete
// set of bests.
class DesktopGameServices : public GameServicesClient {
public:
    using Boards = std::map<std::string, long long>;
    // Shows the boards in place of the panel over the running scene. With
    // neither, they are logged.
    using Presenter = std::function<void(const Boards&)>;

    // `dataDirectory` ends in '/'.
    explicit DesktopGameServices(std::string dataDirectory);

    // Reads the leaderboard file; a damaged one reads as empty, with one log line,
    // its content kept beside it. One that cannot be read (a FIFO, a device, a
    // file over kFileLimit, no permission) is left alone and not written this run.
    void initialize() override;
    void signIn() override;
    bool isSignedIn() const override { return signedIn_; }
    void showAllLeaderboards() override;
    // Keeps the score when it beats the board's best; the listener hears
    // whether it did.
    void submitScore(const std::string& leaderboard, long long score) override;

    void setPresenter(Presenter presenter) { presenter_ = std::move(presenter); }
    const Boards& getBoards() const { return boards_; }
    const std::string& getFilePath() const { return path_; }

    // Far more than any number of boards the game could hold.
    static constexpr std::size_t kFileLimit = 1u << 20;

private:
    bool save();

    std::string path_;
    Boards boards_;
    Presenter presenter_;
    bool signedIn_ = false;
    bool lastSaveFailed_ = false;
    bool kept_ = false;
};
