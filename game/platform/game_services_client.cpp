/*
 * Holds the process-wide game-services client in one replaceable slot, filled with an offline
 * client on first use and again whenever null is installed.
 */
#include "game/platform/game_services_client.h"

namespace {

// No game services on this device: sign-in never connects, scores are not kept.
class OfflineGameServices : public GameServicesClient {
public:
    void initialize() override {}
    void signIn() override {}
    bool isSignedIn() const override { return false; }
    void showAllLeaderboards() override {}
    void submitScore(const std::string&, long long) override {}
};

std::shared_ptr<GameServicesClient>& current()
{
    static std::shared_ptr<GameServicesClient> client = std::make_shared<OfflineGameServices>();
    return client;
}

}  // namespace

std::shared_ptr<GameServicesClient> GameServicesClient::getInstance()
{
    return current();
}

void GameServicesClient::setInstance(std::shared_ptr<GameServicesClient> client)
{
    // The listener is stored in the client object, so it does not carry over to a new client and
    // must be set again.
    current() = client ? std::move(client) : std::make_shared<OfflineGameServices>();
}
