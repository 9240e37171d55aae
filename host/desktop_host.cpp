#include "host/desktop_host.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/base/log.h"
#include "engine/io/file_utils.h"
#include "engine/platform/open_url.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/scene/scheduler.h"
#include "game/platform/ad_manager_delegate.h"
#include "game/platform/native_helper.h"
#include "host/desktop_toast.h"
#include "host/desktop_video_panel.h"

extern char** environ;

namespace {

// Sums of 1/60 s steps fall a hair either side of a whole second.
constexpr float kTimeSlack = 1e-4f;

// The keys are bare method names: registerMethods adds the "()V" signature to each, and linkFor
// looks them up as they are.
const std::map<std::string, std::string>& socialLinks()
{
    static const std::map<std::string, std::string> links = {
        {"open_facebook", "https://www.facebook.com/prismogame"},
        {"open_instagram", "https://www.instagram.com/prismogame"},
        {"open_twitter", "https://twitter.com/prismogame"},
        {"open_facebook_brenik", "https://www.facebook.com/brenikgames"},
        {"open_instagram_brenik", "https://www.instagram.com/brenikgames"},
        {"open_twitter_brenik", "https://twitter.com/brenikgames"},
    };
    return links;
}

// Null when the list is too short or holds another type there, so a handler needs one check for
// both. The pointer leads into the caller's list and lasts no longer than it.
const std::string* stringArgument(const std::vector<HostArgument>& arguments, std::size_t index)
{
    return index < arguments.size() ? std::get_if<std::string>(&arguments[index]) : nullptr;
}

const int* intArgument(const std::vector<HostArgument>& arguments, std::size_t index)
{
    return index < arguments.size() ? std::get_if<int>(&arguments[index]) : nullptr;
}

bool isWebLink(const std::string& url)
{
    return url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
}

// "prismo-20261223-101500.png", or "-2", "-3"… after the time when that name is taken.
std::filesystem::path freeShareName(const std::filesystem::path& directory)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The stamp takes 15 characters and its terminator: eight for the day, a dash and six for the
    // time.
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::filesystem::path candidate = directory / (std::string("prismo-") + stamp + ".png");
    for (int n = 2; std::filesystem::exists(candidate); ++n)
        candidate = directory / (std::string("prismo-") + stamp + "-" + std::to_string(n) + ".png");
    return candidate;
}

}  // namespace

DesktopHost::DesktopHost(DesktopHostSettings settings) : settings_(std::move(settings))
{
    registerMethods();
}

// The scheduled update and the panel's skip callback both hold this object's address, so both have
// to go before it does. Openers that are still running are not waited for.
DesktopHost::~DesktopHost()
{
    if (auto* scheduler = engine::Director::getInstance()->getScheduler()) scheduler->unscheduleUpdate(this);
    if (panel_) panel_->removeFromParent();
    reapLaunches();
}

void DesktopHost::install(const std::shared_ptr<DesktopHost>& host)
{
    NativeHelper::setHost(host);
    // The opener holds the host weakly, so it does not keep it alive; once the host is gone,
    // opening a link just returns false.
    std::weak_ptr<DesktopHost> weak = host;
    engine::setURLOpener([weak](const std::string& url) {
        auto live = weak.lock();
        return live && live->openLink(url);
    });
}

// Each key is the method's name followed directly by its JNI signature, for example "close_game"
// and "()V". A changed letter in either makes the call unknown. Handlers that take arguments
// return false when one is absent or of the wrong type, before they do anything.
void DesktopHost::registerMethods()
{
    // Wraps an action that needs no arguments: whatever is passed is ignored and the call counts
    // as handled.
    const auto plain = [](std::function<void()> action) {
        return [action = std::move(action)](const std::vector<HostArgument>&) {
            action();
            return true;
        };
    };
    voidMethods_["showShareImageWithText(Ljava/lang/String;Ljava/lang/String;)V"] =
        [this](const std::vector<HostArgument>& arguments) {
            const auto* text = stringArgument(arguments, 0);
            const auto* path = stringArgument(arguments, 1);
            if (!text || !path) return false;
            share(*text, *path);
            return true;
        };
    voidMethods_["fetchHeyzapVideoAd()V"] = plain([this] { fetchVideo(); });
    voidMethods_["showHeyzapVideoAdWithCallBack()V"] = plain([this] { showVideo(); });
    voidMethods_["stopHeyzapVideoAd()V"] = plain([this] { stopVideo(); });
    voidMethods_["close_game()V"] = plain([this] { closeGame(); });
    // The result of openLink is dropped here, so the game hears that the call was handled even
    // when the link could not be opened.
    for (const auto& [method, url] : socialLinks())
        voidMethods_[method + "()V"] = plain([this, url = url] { openLink(url); });
    voidMethods_["showToast(Ljava/lang/String;)V"] = [](const std::vector<HostArgument>& arguments) {
        const auto* text = stringArgument(arguments, 0);
        if (!text) return false;
        engine::log("host: told the player: %s", text->c_str());
        DesktopToast::showOverRunningScene(*text);
        return true;
    };
    // The desktop has no notification centre; the requests are only noted.
    voidMethods_["showLocalNotification(Ljava/lang/String;II)V"] =
        [](const std::vector<HostArgument>& arguments) {
            const auto* text = stringArgument(arguments, 0);
            const auto* a = intArgument(arguments, 1);
            const auto* b = intArgument(arguments, 2);
            if (!text || !a || !b) return false;
            engine::log("host: local notification \"%s\" (%d, %d) not shown on the desktop", text->c_str(),
                        *a, *b);
            return true;
        };
    voidMethods_["cancelLocalNotification(I)V"] = [](const std::vector<HostArgument>& arguments) {
        const auto* id = intArgument(arguments, 0);
        if (!id) return false;
        engine::log("host: local notifications cancelled (%d)", *id);
        return true;
    };

    booleanMethods_["checkForInternetConnection()Z"] = [this] { return settings_.online; };
    // A new video can be fetched while another plays; it is not offered until the panel has
    // closed.
    booleanMethods_["isHeyzapAvailable()Z"] = [this] { return videoReady_ && !panel_; };
}

// False means either that no such method exists or that its handler turned the arguments down.
bool DesktopHost::callStaticVoid(const std::string& name, const std::string& signature,
                                 const std::vector<HostArgument>& arguments)
{
    auto found = voidMethods_.find(name + signature);
    return found != voidMethods_.end() && found->second(arguments);
}

std::optional<bool> DesktopHost::callStaticBoolean(const std::string& name, const std::string& signature,
                                                   const std::vector<HostArgument>& arguments)
{
    auto found = booleanMethods_.find(name + signature);
    // An empty result says the question was not understood, which the caller can tell apart from
    // an answer of false. These methods take no arguments, so a call that brings some is not
    // answered.
    if (found == booleanMethods_.end() || !arguments.empty()) return std::nullopt;
    return found->second();
}

void DesktopHost::windowWillClose()
{
    if (closeNoticeSent_) return;
    // Set before the game is told, so neither a second closing nor a call made from within the
    // notice sends it twice.
    closeNoticeSent_ = true;
    NativeHelper::onGameDidClose();
}

// Gives an empty string for a method that opens no link.
std::string DesktopHost::linkFor(const std::string& method)
{
    auto found = socialLinks().find(method);
    return found != socialLinks().end() ? found->second : std::string();
}

bool DesktopHost::openLink(const std::string& url)
{
    if (!isWebLink(url)) {
        engine::log("host: not a web link, not opened: %s", url.c_str());
        return false;
    }
    // Recorded before the launch, so the list also holds links of headless runs and links whose
    // opener could not be started.
    openedLinks_.push_back(url);
    if (settings_.headless) {
        engine::log("host: link %s (headless run: not opened)", url.c_str());
        return true;
    }
    reapLaunches();
    // The link is the opener's one argument: no shell ever reads it.
    std::string program = settings_.urlOpener;
    // The argument array needs writable characters, so the link and the program name are passed as
    // local copies.
    std::string link = url;
    char* argv[] = {program.data(), link.data(), nullptr};
    pid_t child = 0;
    // The program is searched for on PATH. The error comes back as the return value rather than in
    // errno, which is why that value is what gets translated below.
    const int failed = posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ);
    if (failed != 0) {
        engine::log("host: could not run %s for %s: %s", program.c_str(), url.c_str(), std::strerror(failed));
        return false;
    }
    launches_.push_back(child);
    return true;
}

// Collects openers that have ended, so that they do not linger as zombies. WNOHANG keeps this from
// blocking: a child still running gives 0 and stays in the list for the next call. One the system
// no longer knows as a child (ECHILD) is dropped as well.
void DesktopHost::reapLaunches()
{
    std::erase_if(launches_, [](pid_t child) {
        int status = 0;
        const pid_t done = waitpid(child, &status, WNOHANG);
        return done == child || (done < 0 && errno == ECHILD);
    });
}

void DesktopHost::fetchVideo()
{
    // A request made while a video is loading or ready changes nothing, so repeated calls do not
    // restart the loading time. In the Fail setting loading still succeeds; the failure comes in
    // showVideo.
    if (settings_.ads == DesktopHostSettings::Ads::None || videoReady_ || videoLoading_) return;
    videoLoading_ = true;
    videoLoadElapsed_ = 0.f;
    ensureTicking();
}

void DesktopHost::showVideo()
{
    if (panel_) return;
    if (!videoReady_) {
        engine::log("host: no video ready to show");
        // The answer is posted so that the game does not hear it in the middle of its own call.
        post([] { NativeHelper::heyzapVideoCompleted("", VIDEO_STATE_ENDED); });
        return;
    }
    // The video is used up from here on, even if it then fails or finds no scene; another one
    // needs a new fetchVideo.
    videoReady_ = false;
    if (settings_.ads == DesktopHostSettings::Ads::Fail) {
        engine::log("host: the video failed to play");
        post([] { NativeHelper::heyzapVideoCompleted("", VIDEO_STATE_INCOMPLETE); });
        return;
    }
    auto* scene = engine::Director::getInstance()->getRunningScene();
    auto* panel = scene ? DesktopVideoPanel::create(kVideoSeconds, [this] { skipVideo(); }) : nullptr;
    if (!panel) {
        post([] { NativeHelper::heyzapVideoCompleted("", VIDEO_STATE_ENDED); });
        return;
    }
    panel_ = panel;
    scene->addChild(panel, DesktopVideoPanel::kZOrder);
    videoElapsed_ = 0.f;
    ensureTicking();
}

void DesktopHost::stopVideo()
{
    if (panel_) finishVideo(VIDEO_STATE_ENDED);
}

void DesktopHost::skipVideo()
{
    if (panel_) finishVideo(VIDEO_STATE_INCOMPLETE);
}

// Needs an open panel, which each caller checks first. The panel is let go before the game is
// told, so a game that asks for the next video from within that report is not refused because of
// the old one.
void DesktopHost::finishVideo(int state)
{
    panel_->close();
    panel_.reset();
    NativeHelper::heyzapVideoCompleted("", state);
}

void DesktopHost::share(const std::string& text, const std::string& imagePath)
{
    namespace fs = std::filesystem;
    // Cleared first, so after a failed share the path is empty rather than that of an earlier
    // picture.
    lastSharedPath_.clear();
    const std::string data = engine::FileUtils::getInstance().getWritablePath();
    std::error_code error;
    bool saved = false;
    if (!data.empty()) {
        const fs::path directory = fs::path(data) / "shares";
        fs::create_directories(directory, error);
        if (!error) {
            const fs::path target = freeShareName(directory);
            saved = fs::copy_file(imagePath, target, error) && !error;
            if (saved) lastSharedPath_ = target.string();
        }
    }
    if (saved) {
        engine::log("host: shared %s with the text \"%s\"", lastSharedPath_.c_str(), text.c_str());
        DesktopToast::showOverRunningScene("Saved\n" + lastSharedPath_);
    } else {
        // The error is still clear when there was no directory to try, which is how the two
        // reasons are told apart.
        engine::log("host: could not save the picture %s: %s", imagePath.c_str(),
                    error ? error.message().c_str() : "no data directory");
        DesktopToast::showOverRunningScene("Could not save the picture");
    }
    post([saved] { NativeHelper::onShareDidFinish(saved); });
}

void DesktopHost::closeGame()
{
    // The notice goes out before the Director is asked to end, while the game's scenes are still
    // there to react to it.
    windowWillClose();
    engine::Director::getInstance()->end();
}

void DesktopHost::post(std::function<void()> report)
{
    posted_.push_back(std::move(report));
    ensureTicking();
}

// May be called at any time: an update that is already scheduled is left as it is, so time is not
// counted twice.
void DesktopHost::ensureTicking()
{
    auto* scheduler = engine::Director::getInstance()->getScheduler();
    if (!scheduler->isUpdateScheduled(this))
        scheduler->scheduleUpdate([this](float dt) { tick(dt); }, this, 0, false);
}

void DesktopHost::tick(float dt)
{
    // A report may post another; that one waits for the next frame.
    auto reports = std::exchange(posted_, {});
    // The queue was emptied before this loop, so a report that calls post adds to the new list and
    // not to the one being walked.
    for (auto& report : reports) report();

    if (videoLoading_) {
        videoLoadElapsed_ += dt;
        // Without the slack, a sum that fell just short of the full time would cost one more
        // frame.
        if (videoLoadElapsed_ >= kVideoLoadSeconds - kTimeSlack) {
            // Both flags change before the report, so the game may call showVideo from inside it.
            // That video then gets its first step further down in this same tick.
            videoLoading_ = false;
            videoReady_ = true;
            NativeHelper::heyzapVideoCompleted("", VIDEO_STATE_AVAILABLE);
        }
    }
    if (panel_) {
        if (!panel_->isRunning()) {
            // The scene went away under the video: it ends without reward.
            finishVideo(VIDEO_STATE_ENDED);
        } else {
            videoElapsed_ += dt;
            panel_->setRemaining(kVideoSeconds - videoElapsed_);
            if (videoElapsed_ >= kVideoSeconds - kTimeSlack) finishVideo(VIDEO_STATE_COMPLETED);
        }
    }
    // Checked last, because the reports above may have started a load, opened a panel or posted
    // again. With nothing left to do the updates stop until ensureTicking starts them anew.
    if (!videoLoading_ && !panel_ && posted_.empty())
        engine::Director::getInstance()->getScheduler()->unscheduleUpdate(this);
}
