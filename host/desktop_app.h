#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/command_line.h"
#include "host/frame_report.h"
#include "host/sdl_input.h"

namespace engine {
class Application;
}

// The desktop program's run: it sets up the engine for the options (files, random
// seed, sound, the view), launches the application, then runs the Director frame by
// frame with the fixed 1/60 s step, paced at 60 frames a second unless --fast, until
// the window closes, the script quits, the frame limit is reached or the game ends
// the Director. At the end it takes the screenshot and writes the report.
class DesktopApp {
public:
    // Makes the application object the engine calls (the game's). Without a factory
    // the program runs an empty scene.
    using ApplicationFactory = std::function<std::unique_ptr<engine::Application>(DesktopApp& app)>;
    // Adds the game's own fields to the report before it is written.
    using ReportFields = std::function<void(FrameReport& report)>;
    // Input the program makes itself (the autoplay player), given each frame after
    // the window's and the script's input and before the frame runs.
    using FrameInput = std::function<void(std::uint64_t frame)>;
    // Told when a frame has run, before the next one's input.
    using FrameDone = std::function<void(std::uint64_t frame)>;

    // The whole program from its arguments (those after its name): reads the options,
    // lets `configure` plug the game in, runs, and returns the exit status. A bad
    // option prints one line naming it and gives CommandLine::kUsageError.
    static int main(const std::vector<std::string>& arguments,
                    const std::function<void(DesktopApp& app)>& configure = {});

    explicit DesktopApp(CommandLine options);
    ~DesktopApp();
    DesktopApp(const DesktopApp&) = delete;
    DesktopApp& operator=(const DesktopApp&) = delete;

    void setApplicationFactory(ApplicationFactory factory) { applicationFactory_ = std::move(factory); }
    void setReportFields(ReportFields fields) { reportFields_ = std::move(fields); }
    void setFrameInput(FrameInput input) { frameInput_ = std::move(input); }
    void setFrameDone(FrameDone done) { frameDone_ = std::move(done); }
    // Runs each frame just before the window's events are read: what it pushes onto
    // SDL's queue (or does to a virtual gamepad) arrives as a person's input would.
    void setBeforeEvents(FrameInput before) { beforeEvents_ = std::move(before); }
    // The host's close notice: runs when the window is closed (or the script quits),
    // before the program stops.
    void setCloseNotice(SdlInput::CloseNotice notice) { input_.setCloseNotice(std::move(notice)); }

    // Exit status of a run whose last save of one of the game's files failed
    // (each such file is named on stderr): what the player did since is lost.
    static constexpr int kSaveFailed = 3;

    // Runs the program; returns its exit status (0, 1 on a failure at run time,
    // CommandLine::kUsageError for a bad script or directory, kSaveFailed).
    int run();

    const CommandLine& getOptions() const { return options_; }
    SdlInput& getInput() { return input_; }
    // The report as it stands (complete once `run` returns).
    const FrameReport& getReport() const { return report_; }
    // The frame being run, counted from 1 (0 before the first).
    std::uint64_t getFrame() const { return frame_; }
    // The seed the run uses: the one given, or one picked at start.
    std::uint32_t getSeed() const { return seed_; }

private:
    struct Platform;

    bool setUp(int& status);
    bool openView();
    void loop();
    void finish();
    void takeScreenshot(const std::string& path);
    void writeReport();
    // Says once that the recording stopped, when it did.
    void reportRecordingFailure();
    // Names every file whose last save failed; true when there is one.
    bool reportFailedSaves();
    void pace();

    CommandLine options_;
    ApplicationFactory applicationFactory_;
    ReportFields reportFields_;
    FrameInput frameInput_;
    FrameDone frameDone_;
    FrameInput beforeEvents_;
    SdlInput input_;
    FrameReport report_;
    // The game's fields as they stood on the frame that asked to end the run: the
    // next frame takes the scenes down before the report is written.
    std::optional<FrameReport> endingFields_;
    std::uint32_t seed_ = 0;
    std::uint64_t frame_ = 0;
    std::unique_ptr<Platform> platform_;
    std::unique_ptr<engine::Application> application_;
    bool failed_ = false;
};
