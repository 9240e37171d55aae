#pragma once

#include <functional>
#include <string>

namespace engine {

// The object the engine calls at process level. The game derives from it; the host
// creates the one instance and calls these at the right moments.
class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The instance alive now, or null.
    static Application* getInstance();

    // Asked before the surface is made; sets GLView::setGLContextAttrs.
    virtual void initGLContextAttrs() {}
    // The surface exists: start the game. False ends the program.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // Opens a link through the host's opener; false when nothing could open it.
    bool openURL(const std::string& url);
    using UrlOpener = std::function<bool(const std::string& url)>;
    // The host installs how links are opened (the desktop's URL opener, or a log line).
    static void setUrlOpener(UrlOpener opener);

private:
    static Application* instance_;
};

}  // namespace engine
