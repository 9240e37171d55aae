#pragma once

#include <string>

// What the game-services client reports back, always on the main thread.
// Every report does nothing unless a listener overrides it.
class GameServicesListener {
public:
    virtual ~GameServicesListener() = default;

    // GameServicesClient::STATUS_CONNECTED once an account is signed in.
    virtual void onConnectionStatusChanged(int /*status*/) {}
    virtual void onScoreSubmitted(const std::string& /*leaderboard*/, long long /*score*/, bool /*newBest*/)
    {
    }
    virtual void onIncrementalAchievementUnlocked(const std::string& /*achievement*/) {}
    virtual void onIncrementalAchievementStep(const std::string& /*achievement*/, int /*steps*/) {}
    virtual void onAchievementUnlocked(const std::string& /*achievement*/) {}
};
