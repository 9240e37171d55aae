/*
 * Tracks the live Application and forwards links to an opener stored apart from it, so the opener
 * can be installed before any instance exists.
 */
#include "engine/platform/application.h"

#include "engine/base/log.h"

namespace engine {

namespace {

Application::UrlOpener& urlOpener()
{
    static Application::UrlOpener opener;
    return opener;
}

}  // namespace

Application* Application::instance_ = nullptr;

Application::Application()
{
    instance_ = this;
}

Application::~Application()
{
    // A later instance may have replaced this one, and its registration must survive.
    if (instance_ == this) instance_ = nullptr;
}

Application* Application::getInstance()
{
    return instance_;
}

bool Application::openURL(const std::string& url)
{
    if (!urlOpener()) {
        log("no link opener installed; not opening %s", url.c_str());
        return false;
    }
    return urlOpener()(url);
}

void Application::setUrlOpener(UrlOpener opener)
{
    urlOpener() = std::move(opener);
}

}  // namespace engine
