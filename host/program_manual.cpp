/*
 * Holds the program's own description as tables of text: summary, paragraphs, options, controls,
 * files and exit statuses. Each table is a local static, built on the first call and handed out by
 * reference, so callers may keep references and pointers into it. Most of the text is fixed, but
 * the font entries are put together from SystemFonts::all(), and two exit statuses take their
 * numbers from CommandLine and DesktopApp. ManualPage walks these tables in the order they are
 * written, so moving an entry here moves it on the page.
 */
#include "host/program_manual.h"

#include <algorithm>
#include <utility>

#include "host/command_line.h"
#include "host/desktop_app.h"
#include "host/system_fonts.h"

const std::string& ProgramManual::summary()
{
    // Kept to a single line without a final stop, because the manual page sets it right after the
    // program's name in its NAME section.
    static const std::string text = "physics arcade game: bounce falling balls into the turbine";
    return text;
}

const std::vector<std::string>& ProgramManual::description()
{
    // Neighbouring string literals join into one, so only the commas separate paragraphs. Dropping
    // the comma after a paragraph would silently merge it with the next. ManualPage puts the
    // paragraph breaks in itself, so the text carries no newlines.
    static const std::vector<std::string> paragraphs = {
        "Balls roll off a hill into a tube and are fired into the field. Drag the bounce platform along the "
        "bottom so that they bounce into the catcher, whose turbine scores them and sends them back over the "
        "hill. Power-ups raise a ball's level, clone it, enlarge it or pay gems, and gems buy ball skins in "
        "the shop. A ball that falls past the platform is lost, the platform narrows as balls are lost, and "
        "the game ends when none is left in play.",
        "A game in progress is saved whenever it is paused, also when the window is minimised or closed, and "
        "the next start offers to resume it.",
    };
    return paragraphs;
}

const std::vector<ManualOption>& ProgramManual::options()
{
    // The fields are name, value, text and short name, in the order ManualOption declares them. An
    // empty value marks a switch, and leaving out the last field means there is no short spelling,
    // so --help alone has one here. Names keep their dashes because findOption compares them
    // whole. Ranges and defaults inside the text are plain words that nothing here checks against
    // the parser, so a limit changed elsewhere has to be changed here as well.
    static const std::vector<ManualOption> all = {
        {"--size", "WxH",
         "window (or offscreen surface) size in pixels, 80x143 to 8192x8192, width:height from 3:8 to 2:1; "
         "default 540x960"},
        {"--data-dir", "DIR",
         "the writable directory: settings, saved game, shop file, leaderboard, analytics, shares "
         "(see FILES); default $XDG_DATA_HOME/prismo/"},
        {"--resources", "DIR",
         "the resource root; default the resources installed (or built) with the program"},
        {"--headless", "",
         "no window and no sound: a real offscreen OpenGL ES 2.0 surface, no display needed"},
        {"--frames", "N",
         "stop after N frames (1 or more); without it the program runs until the window is closed"},
        {"--fast", "",
         "do not wait for the display: frames run back to back, each still the fixed 1/60 s step"},
        {"--seed", "N",
         "the random seed, 0 to 4294967295; without it one is picked, and the report names it"},
        {"--mute", "", "no sound: the audio device is never opened"},
        {"--autoplay", "",
         "a built-in player plays whole games through the real touch path, menus and continue included"},
        {"--script", "FILE",
         "input events by frame, one a line, such as '120 tap 0.5 0.6', '200 key back' or '400 quit' "
         "(a --record file is one)"},
        {"--screenshot", "FILE", "write a PNG of the last frame"},
        {"--report", "FILE",
         "write a JSON summary at exit: frames, score, best, gems, games over, screens, frame times"},
        {"--ads", "ready|none|fail",
         "the rewarded videos: one ready 1 s after each fetch (ready, the default), none ever loading, or "
         "none playing to the end"},
        {"--net", "on|off", "what the network check answers; default on"},
        {"--physics-debug", "", "draw the physics bodies over the game"},
        {"--record", "FILE",
         "write every input received (touches, keys, background, foreground, quit) by frame as an input "
         "script that replays the game with the same --seed and --size"},
        {"--version", "", "print the version and stop"},
        {"--help", "", "print this help and stop", "-h"},
    };
    return all;
}

// The match is exact, dashes and case included: '--size' is found, while 'size' and
// '--size=540x960' are not, so a joined value has to be split off before asking. The pointer leads
// into the static table and stays valid while the program runs; the caller does not own it.
const ManualOption* ProgramManual::findOption(const std::string& name)
{
    // An empty short name must not take part in the comparison, or an empty argument would match
    // '--size', the first option without one.
    for (const ManualOption& option : options())
        if (option.name == name || (!option.shortName.empty() && option.shortName == name)) return &option;
    return nullptr;
}

// A term may gather several inputs that do the same thing, such as 'Space, Enter', and is printed
// as one heading with its text below.
const std::vector<ManualEntry>& ProgramManual::controls()
{
    // Every control of the desktop program, a line each: the mouse, the keys, the
    // gamepad, the window. Keys, mouse and gamepads reach the game through the touch
    // and back-key paths a phone gives it. README.md's table of controls names the
    // same ones (a test compares them).
    static const std::vector<ManualEntry> all = {
        {"Mouse, left button",
         "a finger: click the field to start, drag anywhere to move the platform, click a button to press "
         "it; the cursor hides while keys or pads are played and comes back when the mouse moves"},
        {"Mouse wheel", "scrolls the shop's grid"},
        {"Left, Right, A, D",
         "move the platform while held, at a steady 1.5 % of the screen's width a frame; both ways at once "
         "hold it still"},
        {"Space, Enter",
         "press the focused button; with no focus shown, the tap anywhere: the menu's start, the field after "
         "RESUME?, the continue's shot; on the pause screen, go on with the game"},
        {"P", "pauses a game in play; resumes a paused one"},
        {"Escape, Backspace",
         "the back key: pauses a game in play, closes the screen on top, restarts from the game-over screen "
         "and, in the menu, asks whether to quit"},
        {"Arrow keys",
         "on every screen of buttons (menu, pause, settings, how to play, quit question, game over, continue "
         "offer, shop) move a pink focus ring: left and right step through the buttons in reading order and "
         "round, up and down go to the row above or below; the shop's grid scrolls to keep the focused cell "
         "in view. The ring shows once a key or pad was used; a click hides it"},
        {"Gamepad left stick",
         "moves the platform in proportion to its tilt: nothing within a fifth of the way, then from none to "
         "full speed"},
        {"Gamepad d-pad",
         "left and right held move the platform as the keys do; on screens of buttons it moves the focus as "
         "the arrow keys do"},
        {"Gamepad A, B, Start",
         "A is Space and Enter, B the back key, Start is P; pads can be plugged in at any time, several at "
         "once"},
        {"F11, Alt+Enter", "toggle fullscreen"},
        {"Minimising the window", "sends the game to the background; restoring it brings the game back"},
        {"Closing the window", "saves the game in progress and quits"},
    };
    return all;
}

const std::vector<ManualEntry>& ProgramManual::files()
{
    // The lambda is called on the spot, so the list is put together once, on the first call, and
    // is constant afterwards. The two data folders come first and the font entries are added
    // behind them.
    static const std::vector<ManualEntry> all = [] {
        std::vector<ManualEntry> entries = {
            {"$XDG_DATA_HOME/prismo/",
             "the data directory (--data-dir; ~/.local/share/prismo/ when XDG_DATA_HOME is unset): the "
             "settings, the saved game and the shop file, leaderboard.json (the local leaderboard), "
             "analytics.jsonl (the analytics events, a JSON line each) and shares/ (the score cards shared). "
             "A damaged file's content is kept beside it as NAME.damaged."},
            {"/usr/share/prismo/",
             "the pictures, sounds, skeletons and physics outlines (--resources). The program reads "
             "share/prismo/ beside the folder it is installed in; a build's program reads what the build "
             "made."},
        };
        // The fonts, where their packages keep them, a line a package.
        std::vector<std::pair<std::string, std::vector<std::string>>> byPackage;
        // Collects the font paths under their package. A vector of pairs, unlike a map, keeps the
        // packages in the order they first appear in SystemFonts::all(), and a package whose fonts
        // are not listed side by side still gets a single entry.
        for (const SystemFont& font : SystemFonts::all()) {
            auto package = std::find_if(byPackage.begin(), byPackage.end(),
                                        [&font](const auto& p) { return p.first == font.package; });
            // Inserting may move the vector's storage, so the iterator is taken anew from insert.
            // The path is added right after, which means no package is left with an empty list and
            // paths.front() below has something to read.
            if (package == byPackage.end()) package = byPackage.insert(byPackage.end(), {font.package, {}});
            package->second.push_back(font.path);
        }
        for (const auto& [package, paths] : byPackage) {
            // The length of the folder part, final slash included: for '/a/b/One.ttf' the last
            // slash is at 4, so this is 5, the folder is '/a/b/' and the name 'One.ttf'. It is
            // measured on the first path and used for the others too, so the fonts of one package
            // must share a folder. A path without a slash gives 0, as npos + 1 wraps round, and
            // the whole path is the name.
            const std::size_t slash = paths.front().rfind('/') + 1;
            // Joins the names as a sentence would: 'A', 'A and B', 'A, B and C'. The first name
            // gets nothing before it, the last gets ' and ', those between get a comma.
            std::string names;
            for (std::size_t i = 0; i < paths.size(); ++i)
                names += (i == 0 ? "" : i + 1 == paths.size() ? " and " : ", ") + paths[i].substr(slash);
            // The folder becomes the term and the names the text, as in '/a/b/' with 'the fonts
            // One.ttf and Two.ttf (from PACKAGE)'.
            entries.push_back(
                {paths.front().substr(0, slash), std::string(paths.size() == 1 ? "the font " : "the fonts ") +
                                                     names + " (from " + package + ")"});
        }
        return entries;
    }();
    return all;
}

const std::vector<ManualEntry>& ProgramManual::exitStatuses()
{
    // The last two numbers are taken from the constants themselves, so the manual follows when
    // those change. The 0 and 1 are written out and have to be kept in step by hand.
    static const std::vector<ManualEntry> all = {
        {"0",
         "the run ended as asked: the window was closed, the quit question answered yes, the script quit "
         "or the frame limit was reached"},
        {"1",
         "a failure while running: no display or window, no resources or a damaged atlas index in them, a "
         "screenshot, report or recording that cannot be written, an application that does not start"},
        {std::to_string(CommandLine::kUsageError),
         "a bad option or value, a bad input script line (named by its number), a --script that is neither "
         "a file nor a pipe or is over 16 MiB, a data directory that cannot be created"},
        {std::to_string(DesktopApp::kSaveFailed),
         "the last save of one of the game's files failed (each is named on stderr): what was played since "
         "is lost"},
    };
    return all;
}
