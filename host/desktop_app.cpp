#include "host/desktop_app.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <thread>

#include "engine/audio/audio_engine.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/audio/sdl_mixer_audio_backend.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/io/file_utils.h"
#include "engine/io/save_outcomes.h"
#include "engine/io/user_default.h"
#include "engine/platform/application.h"
#include "engine/platform/gl_view.h"
#include "engine/platform/sdl_gl_view.h"
#include "engine/render/gles2/gles2_backend.h"
#include "engine/render/png_bytes.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "host/input_script.h"
#include "host/output_file.h"
#include "host/printable_text.h"
#include "host/script_recorder.h"
#include "host/system_fonts.h"

using engine::Director;
using Clock = std::chrono::steady_clock;

namespace {

// Until the game plugs in its own, the program shows an empty scene and does what
// every application does on the way to the background and back.
class EmptyApplication : public engine::Application {
public:
    bool applicationDidFinishLaunching() override
    {
        Director::getInstance()->runWithScene(engine::Scene::create());
        return true;
    }
    void applicationDidEnterBackground() override { Director::getInstance()->stopAnimation(); }
    void applicationWillEnterForeground() override { Director::getInstance()->startAnimation(); }
};

void printError(const std::string& line)
{
    std::fprintf(stderr, "%s\n", line.c_str());
}

// For the length of a run the engine's log reaches the terminal escaped: its lines
// name files in the data directory and quote what they held, and neither may drive it.
class PrintableLog {
public:
    PrintableLog()
    {
        previous_ = engine::setLogHandler([this](const std::string& line) {
            if (previous_)
                previous_(printableText(line));
            else
                printError(printableText(line));
        });
    }
    ~PrintableLog() { engine::setLogHandler(std::move(previous_)); }
    PrintableLog(const PrintableLog&) = delete;
    PrintableLog& operator=(const PrintableLog&) = delete;

private:
    engine::LogHandler previous_;
};

std::string absoluteDirectory(const std::string& directory)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(directory, error);
    return error ? directory : absolute.lexically_normal().string();
}

}  // namespace

// What the run holds besides the engine's singletons.
struct DesktopApp::Platform {
    // The window or offscreen surface; none when the run fell back to the null renderer.
    engine::RefPtr<engine::SdlGLView> view;
    InputScript script;
    bool hasScript = false;
    ScriptRecorder recorder;
    bool recordingFailed = false;
    Clock::time_point nextFrame;
};

int DesktopApp::main(const std::vector<std::string>& arguments,
                     const std::function<void(DesktopApp& app)>& configure)
{
    CommandLine options;
    if (!options.parse(arguments)) {
        printError(options.getError());
        return CommandLine::kUsageError;
    }
    if (options.wantsHelp()) {
        std::fputs(options.help().c_str(), stdout);
        return 0;
    }
    if (options.wantsVersion()) {
        std::fputs(CommandLine::version().c_str(), stdout);
        return 0;
    }
    DesktopApp app(std::move(options));
    if (configure) configure(app);
    return app.run();
}

DesktopApp::DesktopApp(CommandLine options) : options_(std::move(options)) {}

DesktopApp::~DesktopApp() = default;

int DesktopApp::run()
{
    const PrintableLog printableLog;
    int status = 0;
    failed_ = false;
    engine::SaveOutcomes::reset();
    frame_ = 0;
    report_ = FrameReport();
    platform_ = std::make_unique<Platform>();
    if (setUp(status)) {
        loop();
        finish();
        status = failed_ ? 1 : 0;
    }
    input_.setRecorder(nullptr);
    input_.closeControllers();
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    application_.reset();
    engine::UserDefault::destroyInstance();
    // Every store has written what it holds by now; one whose last save failed
    // lost what the player did since, and a run that lost it did not succeed.
    if (reportFailedSaves() && status == 0) status = kSaveFailed;
    engine::AudioEngine::getInstance()->end();
    // The GL objects go while the view's context is still there.
    Director::getInstance()->reset();
    engine::TextureCache::getInstance().removeAllTextures();
    platform_.reset();
    return status;
}

bool DesktopApp::setUp(int& status)
{
    if (!options_.getScriptFile().empty()) {
        if (!platform_->script.load(options_.getScriptFile())) {
            printError(platform_->script.getError());
            status = CommandLine::kUsageError;
            return false;
        }
        platform_->hasScript = true;
    }

    // Absolute, so that what the game writes does not depend on the working directory.
    const std::string dataDirectory = absoluteDirectory(options_.getDataDirectory());
    const std::string resourceDirectory = absoluteDirectory(options_.getResourceDirectory());
    // Made here rather than left to the file utilities, so that a failure is one line
    // that says where the directory came from.
    std::error_code notMade, notThere;
    std::filesystem::create_directories(dataDirectory, notMade);
    if (!std::filesystem::is_directory(dataDirectory, notThere)) {
        const std::error_code& reason = notMade ? notMade : notThere;
        const std::string why = reason ? reason.message() : "it is not a directory";
        if (options_.isDataDirectoryGiven())
            printError("prismo: --data-dir: cannot create the directory " +
                       quotedPath(options_.getDataDirectory()) + ": " + why);
        else
            printError("prismo: cannot create the data directory " + CommandLine::defaultDataDirectoryName() +
                       " (" + quotedPath(dataDirectory) + "): " + why);
        status = CommandLine::kUsageError;
        return false;
    }
    engine::FileUtils& files = engine::FileUtils::getInstance();
    files.setWritablePath(dataDirectory);
    // Without its pictures, fonts and sounds the game would only show a black window.
    std::error_code noResources;
    if (!std::filesystem::is_directory(resourceDirectory, noResources)) {
        printError("prismo: no resources at " + shownText(resourceDirectory) + " (--resources names them)");
        status = 1;
        return false;
    }
    files.setResourceRoot(resourceDirectory);
    // An atlas index that lies about its pictures would draw the wrong ones, or none: a
    // damaged tree is refused before anything is drawn from it.
    std::string damagedIndex, damage;
    if (!engine::TextureCache::getInstance().readAtlasIndexes(damagedIndex, damage)) {
        printError("prismo: the atlas index " + shownText(damagedIndex) +
                   " is damaged: " + printableText(damage));
        status = 1;
        return false;
    }
    SystemFonts::addTo(files);

    seed_ = options_.getSeed() ? *options_.getSeed() : std::random_device()();
    engine::random::seed(seed_);

    Director* director = Director::getInstance();
    director->reset();

    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    std::unique_ptr<engine::AudioBackend> sound;
    if (!options_.isSilent())
        sound = engine::SdlMixerAudioBackend::open([](const std::string& name) {
            return engine::FileUtils::getInstance().fullPathForFilename(name);
        });
    if (sound)
        audio->setBackend(std::move(sound));
    else
        audio->setBackend(std::make_unique<engine::NullAudioBackend>(false));

    application_ = applicationFactory_ ? applicationFactory_(*this) : std::make_unique<EmptyApplication>();
    if (!application_) {
        printError("prismo: the application could not be created");
        status = 1;
        return false;
    }
    application_->initGLContextAttrs();

    if (!openView()) {
        status = 1;
        return false;
    }
    director->setAnimationInterval(1.0 / 60.0);

    if (!options_.getRecordFile().empty()) {
        const engine::Size frame = director->getOpenGLView()->getFrameSize();
        if (!platform_->recorder.open(options_.getRecordFile(), seed_, frame, [this] { return frame_; })) {
            printError(platform_->recorder.getError());
            status = 1;
            return false;
        }
        input_.setRecorder(&platform_->recorder);
    }

    if (!application_->applicationDidFinishLaunching()) {
        printError("prismo: the application did not start");
        status = 1;
        return false;
    }
    return true;
}

bool DesktopApp::openView()
{
    Director* director = Director::getInstance();
    const engine::Size size(static_cast<float>(options_.getWidth()),
                            static_cast<float>(options_.getHeight()));
    const bool headless = options_.isHeadless();
    engine::RefPtr<engine::SdlGLView> view = engine::SdlGLView::create("prismo", size, headless);
    // With no display SDL falls back to its offscreen driver: a window nobody sees, unless
    // offscreen is what the environment asked for (as the test runner does).
    const char* driver = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const bool offscreenAsked = driver && std::string(driver) == "offscreen";
    if (view && !headless && view->isHeadless() && !offscreenAsked) {
        printError("prismo: there is no display to open a window on (--headless runs without one)");
        return false;
    }
    std::unique_ptr<engine::Gles2Backend> backend = view ? engine::Gles2Backend::create() : nullptr;
    if (!backend) {
        if (!headless) {
            printError("prismo: cannot open a " + std::to_string(options_.getWidth()) + "x" +
                       std::to_string(options_.getHeight()) +
                       " OpenGL ES 2.0 window (--headless runs without one)");
            return false;
        }
        // The game still runs without pictures; only screenshots need them.
        engine::log("prismo: no offscreen OpenGL ES 2.0 surface; running on the null renderer");
        director->setOpenGLView(engine::GLView::createHeadless(size, "prismo"));
        return true;
    }
    // Waiting for the display is what paces a window; --fast and offscreen runs never wait.
    view->setVSync(!headless && !options_.isFast());
    // A window's swap may leave anything behind it, so a screenshot needs the frame kept.
    const bool wantsScreenshots =
        !options_.getScreenshotFile().empty() ||
        std::any_of(platform_->script.getEvents().begin(), platform_->script.getEvents().end(),
                    [](const ScriptEvent& e) { return e.kind == ScriptEvent::Kind::SCREENSHOT; });
    if (!view->isHeadless() && wantsScreenshots) view->setKeepLastFrame(true);
    view->setTitle("Prismo");
    view->setIcon(engine::FileUtils::getInstance().fullPathForFilename("icon.png"));
    // A resized window scales the picture the game was laid out for, with black bars.
    view->setDesignResolutionSize(view->getFrameSize().width, view->getFrameSize().height,
                                  engine::ResolutionPolicy::SHOW_ALL);
    director->setOpenGLView(view.get());
    director->setRenderBackend(std::move(backend));
    platform_->view = view;
    // Gamepads: those plugged in now are announced as the first events. A run with
    // no window has no focus to lose, so pads are heard there too.
    if (headless) SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        engine::log("prismo: no gamepads: %s", SDL_GetError());
    return true;
}

void DesktopApp::loop()
{
    Director* director = Director::getInstance();
    engine::Renderer& renderer = *director->getRenderer();
    const std::optional<std::uint64_t> limit = options_.getFrameLimit();
    platform_->nextFrame = Clock::now();

    while (!director->isEnded()) {
        const std::uint64_t frame = ++frame_;
        const Clock::time_point start = Clock::now();

        if (beforeEvents_) beforeEvents_(frame);
        if (platform_->view) {
            SDL_Event event;
            while (SDL_PollEvent(&event)) input_.handleEvent(event);
        }
        if (platform_->hasScript) platform_->script.playInput(frame, input_);
        if (frameInput_) frameInput_(frame);

        const std::uint64_t drawnBefore = renderer.getFramesRendered();
        director->mainLoop(Director::kFixedStep);  // also writes the key-value store when it changed
        const bool drawn = renderer.getFramesRendered() != drawnBefore;
        if (frameDone_) frameDone_(frame);
        if (director->isEndRequested() && !endingFields_ && reportFields_) {
            endingFields_.emplace();
            reportFields_(*endingFields_);
        }
        // The quit question's yes ends the run from inside the game: that is the game
        // closing too, while its scenes are still up to hear it.
        if (director->isEndRequested()) input_.noticeClose();
        const engine::RenderStats& stats = renderer.getFrameStats();
        report_.recordFrame(std::chrono::duration<double, std::milli>(Clock::now() - start).count(), drawn,
                            stats.drawCalls, stats.vertices);

        if (platform_->hasScript)
            platform_->script.takeScreenshots(frame,
                                              [this](const std::string& path) { takeScreenshot(path); });

        reportRecordingFailure();
        if (input_.isQuitRequested() || (limit && frame >= *limit)) break;
        pace();
    }
}

void DesktopApp::pace()
{
    if (options_.isFast()) return;
    const auto interval = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(Director::getInstance()->getAnimationInterval()));
    platform_->nextFrame += interval;
    const Clock::time_point now = Clock::now();
    // After a long stall (a debugger, a suspended laptop) start afresh rather than race.
    if (now > platform_->nextFrame + interval) platform_->nextFrame = now;
    std::this_thread::sleep_until(platform_->nextFrame);
}

void DesktopApp::finish()
{
    if (!options_.getScreenshotFile().empty()) takeScreenshot(options_.getScreenshotFile());
    if (!options_.getReportFile().empty()) writeReport();

    Director* director = Director::getInstance();
    // Ending lets every scene exit and clean up, as it would on a phone.
    director->end();
    director->mainLoop(Director::kFixedStep);
    input_.setRecorder(nullptr);
    platform_->recorder.close();
    reportRecordingFailure();
}

void DesktopApp::reportRecordingFailure()
{
    // The game plays on: only the recording stopped, at its last whole line.
    if (platform_->recordingFailed || platform_->recorder.getError().empty()) return;
    printError(platform_->recorder.getError());
    platform_->recordingFailed = true;
    failed_ = true;
}

void DesktopApp::takeScreenshot(const std::string& path)
{
    std::vector<std::uint8_t> rgba;
    int width = 0, height = 0;
    if (!platform_->view) {
        printError("prismo: cannot take the screenshot " + quotedPath(path) +
                   ": the null renderer keeps no pixels");
        failed_ = true;
        return;
    }
    if (!platform_->view->readPixels(rgba, width, height)) {
        printError("prismo: cannot take the screenshot " + quotedPath(path) +
                   ": the frame could not be read");
        failed_ = true;
        return;
    }
    // What the screen shows is opaque, whatever alpha the frame buffer holds.
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    std::string png, why;
    if (!engine::encodePng(rgba, width, height, png)) {
        printError("prismo: cannot take the screenshot " + quotedPath(path) +
                   ": the picture could not be encoded");
        failed_ = true;
        return;
    }
    // A path on the command line or in a script means the working directory, as in a shell.
    if (!writeOutputFile(path, png, why)) {
        printError("prismo: cannot write the screenshot " + quotedPath(path) + ": " + why);
        failed_ = true;
    }
}

void DesktopApp::writeReport()
{
    Director* director = Director::getInstance();
    const engine::Size pixels = director->getOpenGLView()->getFrameSize();
    report_.setField("seed", static_cast<std::int64_t>(seed_));
    report_.setField("renderer", std::string(director->getRenderer()->getBackend().getName()));
    report_.setField("width", static_cast<int>(pixels.width));
    report_.setField("height", static_cast<int>(pixels.height));
    report_.setField("resources", engine::FileUtils::getInstance().getResourceRoot());
    if (endingFields_)
        report_.setFields(*endingFields_);
    else if (reportFields_)
        reportFields_(report_);
    std::string why;
    if (!writeOutputFile(options_.getReportFile(), report_.toJson(), why)) {
        printError("prismo: cannot write the report " + quotedPath(options_.getReportFile()) + ": " + why);
        failed_ = true;
    }
}

bool DesktopApp::reportFailedSaves()
{
    const std::vector<engine::SaveOutcomes::Failure> failures = engine::SaveOutcomes::failures();
    for (const auto& failure : failures)
        printError("prismo: the last save of " + shownText(failure.path) + " failed: " + failure.reason);
    return !failures.empty();
}
