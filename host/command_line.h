#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The options of the desktop program, read from its command line. Every value is
// checked here, so the rest of the program only sees sensible settings.
class CommandLine {
public:
    // Exit status of a bad option, a bad value or a bad script line.
    static constexpr int kUsageError = 2;

    // How the desktop's rewarded videos behave: one is ready after each fetch and
    // plays to the end, none ever loads, or they load but never play to the end.
    enum class Ads { READY, NONE, FAIL };

    // Reads the arguments that follow the program's name. False on the first bad
    // option or value; `getError()` then holds a one-line message naming it.
    bool parse(const std::vector<std::string>& arguments);
    const std::string& getError() const { return error_; }
    // --help was given: print `help()` and stop.
    bool wantsHelp() const { return help_; }
    bool wantsVersion() const { return version_; }
    // The help page, naming the data and resource directories these options give.
    std::string help() const;

    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    // The writable directory, ending in '/'.
    const std::string& getDataDirectory() const { return dataDirectory_; }
    // --data-dir named it; otherwise it is the default below.
    bool isDataDirectoryGiven() const { return dataDirectoryGiven_; }
    const std::string& getResourceDirectory() const { return resourceDirectory_; }
    bool isHeadless() const { return headless_; }
    // Frames to run before stopping; none runs until the window closes.
    std::optional<std::uint64_t> getFrameLimit() const { return frames_; }
    bool isFast() const { return fast_; }
    // The seed given with --seed; none lets the program pick one.
    std::optional<std::uint32_t> getSeed() const { return seed_; }
    bool isMuted() const { return mute_; }
    // No sound: muted, or headless.
    bool isSilent() const { return mute_ || headless_; }
    bool isAutoplay() const { return autoplay_; }
    bool isPhysicsDebug() const { return physicsDebug_; }
    const std::string& getScriptFile() const { return scriptFile_; }
    const std::string& getScreenshotFile() const { return screenshotFile_; }
    const std::string& getReportFile() const { return reportFile_; }
    // Where every input the program receives is written as an input script.
    const std::string& getRecordFile() const { return recordFile_; }
    Ads getAds() const { return ads_; }
    bool isNetworkOn() const { return networkOn_; }

    // The writable directory used without --data-dir: $XDG_DATA_HOME/prismo/, or
    // ~/.local/share/prismo/ when that is unset (or not absolute).
    static std::string defaultDataDirectory();
    // Where that default comes from, as a person would write it: "$XDG_DATA_HOME/prismo",
    // "~/.local/share/prismo", or the relative "prismo-data" when there is no home.
    static std::string defaultDataDirectoryName();
    // The resources the build made (or installed) for this program.
    static std::string defaultResourceDirectory();
    // "prismo <version>" and a newline, as --version prints it.
    static std::string version();

private:
    bool fail(const std::string& message);
    bool applyOption(const std::string& name, const std::string* value, bool& usedValue);

    std::string error_;
    bool help_ = false;
    bool version_ = false;
    int width_ = 540;
    int height_ = 960;
    std::string dataDirectory_ = defaultDataDirectory();
    bool dataDirectoryGiven_ = false;
    std::string resourceDirectory_ = defaultResourceDirectory();
    bool headless_ = false;
    std::optional<std::uint64_t> frames_;
    bool fast_ = false;
    std::optional<std::uint32_t> seed_;
    bool mute_ = false;
    bool autoplay_ = false;
    bool physicsDebug_ = false;
    std::string scriptFile_;
    std::string screenshotFile_;
    std::string reportFile_;
    std::string recordFile_;
    Ads ads_ = Ads::READY;
    bool networkOn_ = true;
};
