#pragma once

#include <map>
#include <string>
#include <vector>

#include "host/desktop_overlay.h"

// The desktop's leaderboards: a card over the game listing each board's best
// score. It takes every touch while it is up; a tap or the back key closes it.
class DesktopLeaderboardPanel : public DesktopOverlay {
public:
    using Boards = std::map<std::string, long long>;

    static constexpr int kZOrder = 100002;
    static constexpr const char* kName = "desktop leaderboards";

    static DesktopLeaderboardPanel* create(const Boards& boards);
    // Adds the panel over the running scene, or refreshes the one already up;
    // false when no scene runs.
    static bool showOverRunningScene(const Boards& boards);

    bool initWithBoards(const Boards& boards);
    // The lines shown, title first: "highscore  120".
    const std::vector<std::string>& getLines() const { return lines_; }

protected:
    DesktopLeaderboardPanel() = default;
    void onTap() override { close(); }
    void onBack() override { close(); }

private:
    void setBoards(const Boards& boards);
    void buildLook();

    std::vector<std::string> lines_;
    engine::LayerColor* card_ = nullptr;
};
