#pragma once

#include <sys/types.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/ref_ptr.h"
#include "game/platform/host_bridge.h"

class DesktopVideoPanel;

// How the desktop host behaves; the desktop program fills it from its command line.
struct DesktopHostSettings {
    // ready: a video is ready 1 s after each fetch and plays to the end
    // unless skipped; none: no video ever loads; fail: videos load but never
    // play to the end.
    enum class Ads { Ready, None, Fail };

    Ads ads = Ads::Ready;
    // The answer to the network check.
    bool online = true;
    // No window: links are logged, never opened.
    bool headless = false;
    // The program that opens a link, run with the link as its only argument.
    std::string urlOpener = "xdg-open";
};

// The host activity of the desktop program. It answers the host methods the
// game calls by name and signature, and reports back through the native
// bridge on the main thread, timed by the engine's scheduler:
//  - rewarded videos: ready 1 s after a fetch; showing one covers the window
//    with a 3-second countdown and then reports a watched video, the back key
//    skips it and reports an unfinished one;
//  - sharing saves the picture under <data>/shares/, shows a toast with the
//    path and reports the end of sharing on the next frame;
//  - the network check answers the settings; social links open in the
//    desktop's browser, or are only logged in headless runs.
class DesktopHost : public HostBridge {
public:
    static constexpr float kVideoLoadSeconds = 1.f;
    static constexpr float kVideoSeconds = 3.f;

    explicit DesktopHost(DesktopHostSettings settings);
    ~DesktopHost() override;
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    // Makes `host` the native bridge's host and the engine's link opener.
    static void install(const std::shared_ptr<DesktopHost>& host);

    bool callStaticVoid(const std::string& name, const std::string& signature,
                        const std::vector<HostArgument>& arguments) override;
    std::optional<bool> callStaticBoolean(const std::string& name, const std::string& signature,
                                          const std::vector<HostArgument>& arguments) override;

    // The window is closing: the game hears the host's close notice, once, however
    // many ways the closing is told.
    void windowWillClose();

    // Opens a web link (http or https only) with the URL opener, the link
    // passed as one argument and never through a shell. Headless: only logged.
    bool openLink(const std::string& url);
    // The web page behind a social host method ("open_facebook"); empty when none.
    static std::string linkFor(const std::string& method);

    const DesktopHostSettings& getSettings() const { return settings_; }
    bool isVideoReady() const { return videoReady_; }
    bool isShowingVideo() const { return panel_ != nullptr; }
    DesktopVideoPanel* getVideoPanel() const { return panel_.get(); }
    // Where the last share was saved; empty when it failed.
    const std::string& getLastSharedPath() const { return lastSharedPath_; }
    // Links opened (or, headless, logged) so far.
    const std::vector<std::string>& getOpenedLinks() const { return openedLinks_; }

private:
    using Method = std::function<bool(const std::vector<HostArgument>&)>;

    void registerMethods();
    void fetchVideo();
    void showVideo();
    void stopVideo();
    void skipVideo();
    void finishVideo(int state);
    void share(const std::string& text, const std::string& imagePath);
    void closeGame();

    // Reports wait for the next frame, as a real host's would.
    void post(std::function<void()> report);
    void ensureTicking();
    void tick(float dt);
    void reapLaunches();

    DesktopHostSettings settings_;
    std::map<std::string, Method> voidMethods_;
    std::map<std::string, std::function<bool()>> booleanMethods_;

    bool videoLoading_ = false;
    float videoLoadElapsed_ = 0.f;
    bool videoReady_ = false;
    bool closeNoticeSent_ = false;
    float videoElapsed_ = 0.f;
    engine::RefPtr<DesktopVideoPanel> panel_;

    std::vector<std::function<void()>> posted_;
    std::string lastSharedPath_;
    std::vector<std::string> openedLinks_;
    std::vector<pid_t> launches_;
};
