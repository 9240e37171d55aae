#pragma once

#include <memory>
#include <string>

#include "game/platform/game_services_listener.h"

// The game-services account: sign-in, leaderboards and their scores. The host
// installs the platform's client; until it does, the game runs with an
// offline one that never connects and keeps nothing.
class GameServicesClient {
public:
    // The status of a signed-in account.
    static constexpr int STATUS_CONNECTED = 1000;

    static std::shared_ptr<GameServicesClient> getInstance();
    // An empty pointer brings back the offline client.
    static void setInstance(std::shared_ptr<GameServicesClient> client);

    virtual ~GameServicesClient() = default;

    virtual void initialize() = 0;
    // The listener hears the outcome, on the main thread.
    virtual void signIn() = 0;
    virtual bool isSignedIn() const = 0;
    virtual void showAllLeaderboards() = 0;
    virtual void submitScore(const std::string& leaderboard, long long score) = 0;

    // One listener, not owned; null for none.
    void setListener(GameServicesListener* listener) { listener_ = listener; }
    GameServicesListener* getListener() const { return listener_; }

protected:
    GameServicesListener* listener_ = nullptr;
};
