/*
 * Runs the desktop game by handing the application loop a set-up callback that puts the desktop's
 * services, analytics and host in place before the game is configured. The callback also ties the
 * window's closing to both the game's host and the desktop host. When the loop returns, the shared
 * instances are cleared and its status becomes the result.
 */
#include "host/desktop_program.h"

#include <memory>
#include <string>
#include <vector>

#include "game/gameplay/sp_physics_layer.h"
#include "game/platform/analytics_logger.h"
#include "game/platform/game_services_client.h"
#include "game/platform/native_helper.h"
#include "host/desktop_analytics_logger.h"
#include "host/desktop_app.h"
#include "host/desktop_game_services.h"
#include "host/desktop_host.h"
#include "host/gameplay_host.h"

namespace {

DesktopHostSettings hostSettings(const CommandLine& options)
{
    // The URL opener isn't set here, so it keeps its default.
    DesktopHostSettings settings;
    switch (options.getAds()) {
        case CommandLine::Ads::READY:
            settings.ads = DesktopHostSettings::Ads::Ready;
            break;
        case CommandLine::Ads::NONE:
            settings.ads = DesktopHostSettings::Ads::None;
            break;
        case CommandLine::Ads::FAIL:
            settings.ads = DesktopHostSettings::Ads::Fail;
            break;
    }
    settings.online = options.isNetworkOn();
    settings.headless = options.isHeadless();
    return settings;
}

}  // namespace

int DesktopProgram::run(const std::vector<std::string>& arguments, const Extension& extend)
{
    // Declared out here because the set-up and the close notice both capture it by reference: it
    // has to outlive the whole application run.
    std::shared_ptr<DesktopHost> host;
    const int status = DesktopApp::main(arguments, [&host, &extend](DesktopApp& app) {
        SPPhysicsLayer::setDebugDrawForNewLayers(app.getOptions().isPhysicsDebug());
        const std::string& data = app.getOptions().getDataDirectory();
        // The start-up initialises both: the services read earlier runs' bests then.
        GameServicesClient::setInstance(std::make_shared<DesktopGameServices>(data));
        AnalyticsLogger::setInstance(std::make_shared<DesktopAnalyticsLogger>(data));

        host = std::make_shared<DesktopHost>(hostSettings(app.getOptions()));
        DesktopHost::install(host);
        const std::shared_ptr<GameplayHost> game = GameplayHost::configure(app);
        if (extend) extend(app, *game);
        app.setCloseNotice([&host] {
            GameplayHost::window_will_close();
            host->windowWillClose();
        });
    });
    // Dropped only once the loop has ended, so a further run in the same process doesn't start
    // with this run's objects.
    NativeHelper::setHost(nullptr);
    AnalyticsLogger::setInstance(nullptr);
    GameServicesClient::setInstance(nullptr);
    return status;
}
