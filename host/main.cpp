#include <memory>
#include <string>
#include <vector>

#include "game/platform/native_helper.h"
#include "host/desktop_app.h"
#include "host/desktop_host.h"

namespace {

DesktopHostSettings hostSettings(const CommandLine& options)
{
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

int main(int argc, char** argv)
{
    std::shared_ptr<DesktopHost> host;
    const int status =
        DesktopApp::main(std::vector<std::string>(argv + 1, argv + argc), [&host](DesktopApp& app) {
            host = std::make_shared<DesktopHost>(hostSettings(app.getOptions()));
            DesktopHost::install(host);
            app.setCloseNotice([&host] { host->windowWillClose(); });
        });
    NativeHelper::setHost(nullptr);
    return status;
}
