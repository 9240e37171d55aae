// The desktop program played with a keyboard and a gamepad: SDL events pushed onto
// its queue and a virtual pad attached to SDL's joystick layer, read by the program's
// own loop, headless and fast.
#include <SDL.h>
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/audio_engine.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/base/autorelease_pool.h"
#include "engine/io/file_utils.h"
#include "engine/io/user_default.h"
#include "engine/render/image.h"
#include "engine/scene/director.h"
#include "game/app/game.h"
#include "game/app/game_scene.h"
#include "game/app/space_director.h"
#include "game/gameplay/bounce_platform.h"
#include "game/gameplay/gameplayb2d.h"
#include "game/platform/sound_director.h"
#include "game/screens/game_over_layer.h"
#include "game/screens/pause_layer.h"
#include "game/shop/shop_layer.h"
#include "game/storage/game_save_manager.h"
#include "game/ui/sp_button.h"
#include "game/ui/sp_collection_view.h"
#include "host/autoplay_player.h"
#include "host/desktop_app.h"
#include "host/desktop_program.h"
#include "host/game_controls.h"
#include "host/game_screen_state.h"
#include "host/gameplay_host.h"
#include "host/screen_focus.h"
#include "tests/host/desktop_program_run.h"
#include "tests/support/gl_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

// A gamepad made in software; SDL reports it as any plugged-in controller.
class VirtualPad {
public:
    // Must run inside the program's run, when SDL's joystick layer is up. Attaching yields a
    // device index, and the handle that button() and stick() need comes from opening it. An ASSERT
    // that fails here leaves just this method, so those two check the handle again.
    void plugIn()
    {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        // With the full controller set of axes and buttons, SDL's controller constants serve
        // directly as the joystick's axis and button numbers.
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "test pad";
        const int device = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(device, 0) << SDL_GetError();
        joystick_ = SDL_JoystickOpen(device);
        ASSERT_NE(joystick_, nullptr) << SDL_GetError();
    }
    // The state holds until it is changed, so a press needs a later call with false. SDL turns the
    // change into an event at its next joystick update.
    void button(SDL_GameControllerButton which, bool down)
    {
        ASSERT_NE(joystick_, nullptr);
        ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick_, which, down ? 1 : 0), 0) << SDL_GetError();
    }
    // Takes SDL's axis range, -32768 for full left to 32767 for full right. The tilt stays until
    // it is set again, and 0 centres the stick.
    void stick(Sint16 value)
    {
        ASSERT_NE(joystick_, nullptr);
        ASSERT_EQ(SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTX, value), 0)
            << SDL_GetError();
    }

private:
    // Closed with SDL's joystick layer at the end of the run.
    SDL_Joystick* joystick_ = nullptr;
};

// Fills in just the key code and the pressed state; the scancode, modifiers and repeat count stay
// zero. SDL_PushEvent returns 1 when the event is queued, 0 when a filter drops it and a negative
// number on error, so the check covers both failures.
void pushKey(SDL_Keycode code, bool down)
{
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = code;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

// Gives -1 when there is no game layer or it has no platform. The tests use differences between
// two readings, taken at chosen frames.
float platformX()
{
    Gameplayb2d* layer = AutoplayPlayer::findGameplay();
    return layer && layer->getPlatform() ? layer->getPlatform()->getPositionX() : -1.f;
}

// A test first queues its steps by frame, then calls run(), which plays them inside the program's
// loop. Steps often capture the test's locals by reference, so they have to run while the test
// body is still active, and results are checked after run() returns.
class KeysAndPadsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(std::string(PRISMO_TEST_RESOURCES) + "/physics/physics.plist"))
            GTEST_SKIP() << "the game's resources are not built";
    }

    // What the test does before the events of a frame are read, by frame.
    void at(std::uint64_t frame, std::function<void()> what) { timeline_[frame].push_back(std::move(what)); }
    // Called before every frame's events, after the timeline's steps of that frame.
    void everyFrame(std::function<void(std::uint64_t)> what) { everyFrame_ = std::move(what); }

    // Blocks until the program ends and returns its report, with the exit status in the member.
    // The timeline and the frame hook are then emptied, so a second run starts with no steps, but
    // the data directory stays and the second run finds what the first one saved.
    rapidjson::Document run(std::vector<std::string> options)
    {
        options.insert(options.end(), {"--ads", "none"});
        rapidjson::Document report = prismo::test::runDesktopProgram(
            dir.str(), std::move(options), status, [this](DesktopApp& app, const GameplayHost& game) {
                controls = &game.getControls();
                app.setBeforeEvents([this](std::uint64_t frame) {
                    // Steps of one frame run in the order they were queued, which lets a test read
                    // a value and then press a key in the same frame. Looking up a frame without
                    // steps adds an empty list and does nothing.
                    for (const auto& step : timeline_[frame]) step();
                    if (everyFrame_) everyFrame_(frame);
                });
            });
        // The pointer led into the finished program's host, so it is dropped before a test could
        // use it outside a run.
        controls = nullptr;
        timeline_.clear();
        everyFrame_ = {};
        return report;
    }

    // A press on the frame given and the release on the next.
    void tapKey(std::uint64_t frame, SDL_Keycode code)
    {
        // The key code is captured by value because the step runs long after this method has
        // returned.
        at(frame, [code] { pushKey(code, true); });
        at(frame + 1, [code] { pushKey(code, false); });
    }
    void tapPad(std::uint64_t frame, SDL_GameControllerButton which)
    {
        at(frame, [this, which] { pad.button(which, true); });
        at(frame + 1, [this, which] { pad.button(which, false); });
    }

    // A full tilt of the stick sideways moves the platform this far in a frame.
    static float fullStep() { return GameControls::kSteerShare * 540.f; }

    prismo::test::TempDir dir;
    // Starts at a failing value, so a status that was not filled in cannot pass for success.
    int status = -1;
    VirtualPad pad;
    const GameControls* controls = nullptr;
    std::map<std::uint64_t, std::vector<std::function<void()>>> timeline_;
    std::function<void(std::uint64_t)> everyFrame_;
};

// Speed is measured as the distance between two readings with a known number of frames in between.
// Steps run before the frame's events are read, so Left pressed at frame 230 already counts in
// that frame, and its release at 242 leaves 12 frames of movement.
TEST_F(KeysAndPadsTest, SpaceStartsAndAHeldKeyThenAPadPluggedInMidGameMoveThePlatformAtTheirSpeeds)
{
    constexpr int kKeyFrames = 12;
    constexpr int kStickFrames = 20;
    constexpr Sint16 kHalfTilt = 16384;
    std::string before, after;
    float x0 = 0, x1 = 0, x2 = 0, x3 = 0;
    bool hiddenWhilePlayed = false;

    at(190, [&] { before = GameScreenState::screen(); });
    tapKey(200, SDLK_SPACE);
    at(230, [&] {
        after = GameScreenState::screen();
        x0 = platformX();
        pushKey(SDLK_LEFT, true);
    });
    at(230 + kKeyFrames, [&] {
        x1 = platformX();
        pushKey(SDLK_LEFT, false);
    });
    // The pad arrives at frame 262, ten frames before its first tilt, which gives the program time
    // to notice and open it.
    at(250 + kKeyFrames, [&] { pad.plugIn(); });
    at(260 + kKeyFrames, [&] {
        // A fresh reading instead of x1, so that nothing that moved the platform between frames
        // 242 and 272 is credited to the stick.
        x2 = platformX();
        pad.stick(kHalfTilt);
    });
    at(260 + kKeyFrames + kStickFrames, [&] {
        x3 = platformX();
        pad.stick(0);
        // SDL_QUERY asks for the cursor's state without changing it.
        hiddenWhilePlayed = SDL_ShowCursor(SDL_QUERY) == SDL_DISABLE;
    });
    const rapidjson::Document end = run({"--seed", "3", "--frames", "300"});
    ASSERT_EQ(status, 0);
    // Looking up a member of a rapidjson value that is not an object is an assertion failure, so
    // the test stops here first.
    ASSERT_TRUE(end.IsObject());

    EXPECT_EQ(before, "menu");
    EXPECT_EQ(after, "playing") << "Space is the tap that starts the game";
    EXPECT_NEAR(x0 - x1, kKeyFrames * fullStep(), 0.05f)
        << "a held Left moves the platform left at full speed";
    EXPECT_NEAR(x3 - x2, kStickFrames * GameControls::stickSpeed(kHalfTilt / 32767.f) * fullStep(), 0.05f)
        << "the pad plugged in mid-game steers in proportion to its tilt";
    // 16384 / 32767 is just over 0.5, so a speed simply equal to the tilt would fail the upper
    // bound: half a tilt must give less than half the speed.
    EXPECT_GT(GameControls::stickSpeed(kHalfTilt / 32767.f), 0.3f);
    EXPECT_LT(GameControls::stickSpeed(kHalfTilt / 32767.f), 0.5f);
    EXPECT_TRUE(hiddenWhilePlayed) << "no mouse cursor over a game played with keys and a pad";
    EXPECT_STREQ(end["screen"].GetString(), "playing");
}

// The variable frame is a clock for queueing: it moves on while the steps are being added, before
// anything runs. Each look comes three frames after its press and one before the next, so the
// release and the change of focus have time to happen.
TEST_F(KeysAndPadsTest, TheDpadWalksThePauseAndGameOverButtonsInReadingOrderAndAPressesTheFocusedOne)
{
    using Names = std::vector<std::string>;
    // What the focus is on, by the buttons' own names on the screen in front.
    const auto focusedName = [this]() -> std::string {
        GameScene* main = GameScene::getRunning();
        const engine::Node* focused =
            controls->getFocus().isShown() ? controls->getFocus().getFocused() : nullptr;
        // Also covers a focus that exists but is not shown, so a hidden ring reads as "none".
        if (!main || !focused) return "none";
        if (const PauseLayer* pause = main->getPauseLayer()) {
            // The gear belongs to the main scene and not to the pause layer, yet the walk must
            // include it while the game is paused.
            if (focused == main->getSettingsButton()) return "gear";
            if (focused == pause->leaderboardsButton) return "leaderboards";
            if (focused == pause->restartButton) return "restart";
            if (focused == pause->resumeButton) return "resume";
        }
        if (const GameOverLayer* over = main->getGameOverLayer()) {
            if (focused == over->leaderboardsButton) return "leaderboards";
            // Three buttons share one name, so the expected walk holds whichever of them the
            // screen offers.
            if (focused == over->rateButton || focused == over->facebookButton ||
                focused == over->instagramButton)
                return "middle";
            if (focused == over->shareButton) return "share";
            if (focused == over->playButton) return "play";
        }
        // Focus on an unforeseen node gets its own name, so it shows up in the recorded walk
        // instead of passing for no focus.
        return "other";
    };
    Names pauseWalk, overWalk;
    std::string afterResume, afterPlay;
    const GameScene* overScene = nullptr;
    const GameScene* nextScene = nullptr;
    std::size_t clicksBefore = 0, clicksAfter = 0;
    // Counts the click sound's plays so far. With another kind of audio backend it returns 0 both
    // times, and the check for one more click then fails instead of passing by accident.
    const auto clicks = [] {
        auto* sound =
            dynamic_cast<engine::NullAudioBackend*>(&engine::AudioEngine::getInstance()->getBackend());
        if (!sound) return std::size_t{0};
        const std::string click = SoundDirector::fullSoundPath(SoundDirector::gSoundName(SOUND_BUTTON_CLICK));
        std::size_t count = 0;
        for (const engine::AudioCall& call : sound->callsOf(engine::AudioCall::Kind::PlayEffect))
            count += call.path == click;
        return count;
    };

    at(5, [&] {
        pad.plugIn();
        if (auto* sound =
                dynamic_cast<engine::NullAudioBackend*>(&engine::AudioEngine::getInstance()->getBackend()))
            sound->setRecording(true);
    });
    tapPad(200, SDL_CONTROLLER_BUTTON_A);      // starts the game
    tapPad(230, SDL_CONTROLLER_BUTTON_START);  // pauses it
    // The pause screen's buttons, top to bottom: the gear above them, then its own three;
    // down from the last stays there.
    std::uint64_t frame = 270;
    // Queued ahead of the press of the same frame, so the first entry shows where the focus rests
    // before any d-pad step.
    at(frame, [&] { pauseWalk.push_back(focusedName()); });
    tapPad(frame, SDL_CONTROLLER_BUTTON_DPAD_UP);
    at(frame + 3, [&] { pauseWalk.push_back(focusedName()); });
    frame += 4;
    // Three presses lead from the gear down to resume; the fourth finds nothing below, so resume
    // appears twice in the expected list. That also leaves the focus on resume for the A press
    // that follows.
    for (int i = 0; i < 4; ++i, frame += 4) {
        tapPad(frame, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
        at(frame + 3, [&] { pauseWalk.push_back(focusedName()); });
    }
    tapPad(frame, SDL_CONTROLLER_BUTTON_A);  // on resume
    at(frame + 60, [&] { afterResume = GameScreenState::screen(); });

    // The game ends (the last ball lost, as far as the main scene can tell); the
    // buttons pop in, then the d-pad walks them left to right and round again.
    frame += 70;
    at(frame, [&] {
        if (GameScene* main = GameScene::getRunning()) main->gameplay_gameover();
    });
    // Waits 60 frames for the buttons to pop in before the first look at the focus.
    frame += 60;
    at(frame, [&] { overWalk.push_back(focusedName()); });
    // Three presses go from leaderboards to play and the fourth wraps round to leaderboards,
    // unlike the pause column, which stops at its end. The left press after the loop wraps back to
    // play.
    for (int i = 0; i < 4; ++i, frame += 4) {
        tapPad(frame, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
        at(frame + 3, [&] { overWalk.push_back(focusedName()); });
    }
    tapPad(frame, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    at(frame + 3, [&] {
        overWalk.push_back(focusedName());
        // Scene and click count are taken at frame 439, one frame before A goes down, so the
        // differences found later belong to that press.
        overScene = GameScene::getRunning();
        clicksBefore = clicks();
    });
    tapPad(frame + 4, SDL_CONTROLLER_BUTTON_A);  // on play
    at(frame + 60, [&] {
        clicksAfter = clicks();
        nextScene = GameScene::getRunning();
        afterPlay = GameScreenState::screen();
    });
    // By now frame has reached 436, so the run lasts 506 frames, ten beyond the last step at 496.
    const rapidjson::Document end = run({"--seed", "5", "--mute", "--frames", std::to_string(frame + 70)});
    ASSERT_EQ(status, 0);
    ASSERT_TRUE(end.IsObject());

    EXPECT_EQ(pauseWalk, (Names{"leaderboards", "gear", "leaderboards", "restart", "resume", "resume"}));
    EXPECT_EQ(afterResume, "playing") << "A pressed the resume button";
    EXPECT_EQ(overWalk, (Names{"leaderboards", "middle", "share", "play", "leaderboards", "play"}));
    EXPECT_EQ(clicksAfter, clicksBefore + 1) << "the press clicks as a tap does";
    EXPECT_NE(nextScene, overScene) << "A on play started a new game";
    EXPECT_EQ(afterPlay, "menu");
    EXPECT_EQ(end["games_over"].GetInt(), 1);
}

engine::Rect worldBox(const engine::Node& node)
{
    return ScreenFocus::worldBox(&node);
}

// Works through the shop with the keyboard alone, and records what the focus is on at three
// moments: deep in the grid, one cell to the right of the first, and back on the first. The checks
// follow after the run.
TEST_F(KeysAndPadsTest, InTheShopTheArrowsWalkTheGridScrollingTheFocusedCellIntoViewAndEnterPressesIt)
{
    // An item of -1 means that the shop was not open or that the focus was not on a grid cell.
    struct Seen {
        int item = -1;
        bool inView = false;
        bool firstCellInView = false;
    };
    std::vector<Seen> seen;
    bool shopOpen = false, shopClosed = false;
    const auto look = [&] {
        Seen now;
        GameScene* main = GameScene::getRunning();
        ShopLayer* shop = main ? main->getShopLayer() : nullptr;
        const auto* cell = dynamic_cast<const SPCollectionViewCell*>(controls->getFocus().getFocused());
        if (shop && cell) {
            const engine::Rect view = worldBox(*shop->getGrid());
            const engine::Rect box = worldBox(*cell);
            now.item = cell->getItemIndex();
            // Both boxes are in world coordinates, and half a point of slack absorbs rounding in
            // the scroll position.
            now.inView = box.getMinY() >= view.getMinY() - 0.5f && box.getMaxY() <= view.getMaxY() + 0.5f;
            const engine::Rect first = worldBox(*shop->getGrid()->getCellAt(0, 0));
            // World y grows upwards and scrolling down pushes the first row out past the top of
            // the view, so comparing the top edges is enough.
            now.firstCellInView = first.getMaxY() <= view.getMaxY() + 0.5f;
        }
        seen.push_back(now);
    };
    // From the menu: the gear, then the customize button below it, pressed.
    tapKey(200, SDLK_DOWN);
    tapKey(204, SDLK_DOWN);
    tapKey(208, SDLK_RETURN);
    // Return went down at frame 208, so the shop has about 60 frames to open.
    at(270, [&] { shopOpen = GameScene::getRunning()->getShopLayer() != nullptr; });
    // From the back button (no video is ready, so its button takes no focus) down the
    // first column of the grid ...
    std::uint64_t frame = 272;
    // The first press moves from the back button into the grid and the other nine go down a row
    // each. With three cells to a row that is item 9 * 3 = 27.
    for (int i = 0; i < 10; ++i, frame += 4) tapKey(frame, SDLK_DOWN);
    // Frame 312 is also the frame of the first Up press, but the look was queued first and sees
    // the focus before it moves.
    at(frame, look);
    // ... and back up to its top, right and left again onto the skin in use, and
    // pressed: the shop closes.
    for (int i = 0; i < 9; ++i, frame += 4) tapKey(frame, SDLK_UP);
    // Nine Up presses undo the nine rows and end on item 0 rather than the back button, so Right
    // leads to item 1 and Left back to item 0.
    tapKey(frame, SDLK_RIGHT);
    at(frame + 3, look);
    tapKey(frame + 4, SDLK_LEFT);
    at(frame + 7, look);
    tapKey(frame + 8, SDLK_RETURN);
    at(frame + 60, [&] { shopClosed = GameScene::getRunning()->getShopLayer() == nullptr; });
    run({"--seed", "2", "--frames", std::to_string(frame + 62)});
    ASSERT_EQ(status, 0);

    EXPECT_TRUE(shopOpen) << "Enter pressed the focused customize button";
    // The checks below index all three entries, so a step that did not run must end the test here.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].item, 9 * 3) << "down goes a row at a time, keeping to its column";
    EXPECT_TRUE(seen[0].inView) << "the grid scrolled to keep the focused cell in view";
    EXPECT_FALSE(seen[0].firstCellInView) << "the grid scrolled";
    EXPECT_EQ(seen[1].item, 1);
    EXPECT_EQ(seen[2].item, 0);
    EXPECT_TRUE(seen[2].inView);
    EXPECT_TRUE(seen[2].firstCellInView) << "scrolled back up";
    EXPECT_TRUE(shopClosed) << "Enter on the skin in use closes the shop, as a tap on it does";
}

TEST_F(KeysAndPadsTest, TheFocusRingIsDrawnOnlyOnceAKeyIsUsedAndAClickTakesItAway)
{
    // Paused with the mouse: the pause screen looks as it always has. A key brings the
    // ring round its first button; a click on the screen takes it away again.
    const std::string shots = dir.str();
    // The stream closes at the end of the statement, so the script is complete before the program
    // loads it. The clicks come from the script, while the steps below run in the same frames and
    // look at the live focus.
    std::ofstream(dir.str() + "mouse.txt") << "200 tap 0.5 0.6\n230 tap 0.1 0.03\n"
                                           << "270 screenshot " << shots << "touched.png\n"
                                           << "280 key down\n285 screenshot " << shots << "keyed.png\n"
                                           << "290 tap 0.5 0.95\n295 screenshot " << shots << "clicked.png\n";
    engine::Vec2 ringPixel;
    bool drawnBeforeKey = true, drawnAfterKey = false;
    at(270, [&] {
        const PauseLayer* pause = GameScene::getRunning()->getPauseLayer();
        // A failure returns from this step alone; the program plays on and ringPixel stays at its
        // default.
        ASSERT_NE(pause, nullptr);
        const engine::Rect box = worldBox(*pause->leaderboardsButton);
        // The middle of the ring's left side, in the screenshot's pixels from the top.
        ringPixel = engine::Vec2(box.getMinX() - 0.014f * 540.f, 960.f - box.getMidY());
        // Taken in the frame of the first screenshot, so the picture and the state of the focus
        // can be compared.
        drawnBeforeKey = controls->getFocus().getHighlight() != nullptr;
    });
    at(285, [&] { drawnAfterKey = controls->getFocus().getHighlight() != nullptr; });
    run({"--seed", "4", "--frames", "300", "--script", dir.str() + "mouse.txt"});
    ASSERT_EQ(status, 0);

    EXPECT_FALSE(drawnBeforeKey);
    EXPECT_TRUE(drawnAfterKey);
    const engine::Color4B pink(ScreenFocus::kHighlightColor.r, ScreenFocus::kHighlightColor.g,
                               ScreenFocus::kHighlightColor.b, 255);
    // The same pixel is probed in all three pictures, and just the one taken after the key may
    // show the ring's colour. A tolerance of 8 allows for small differences in the drawn colour.
    for (const auto& [name, ringed] :
         {std::pair{"touched.png", false}, {"keyed.png", true}, {"clicked.png", false}}) {
        SCOPED_TRACE(name);
        engine::RefPtr<engine::Image> shot = engine::Image::create();
        ASSERT_TRUE(shot->initWithImageFile(shots + name));
        const engine::Color4B probe =
            shot->getPixel(static_cast<int>(ringPixel.x), static_cast<int>(ringPixel.y));
        EXPECT_EQ(static_cast<bool>(prismo::test::colorNear(probe, pink, 8)), ringed)
            << static_cast<int>(probe.r) << "," << static_cast<int>(probe.g) << ","
            << static_cast<int>(probe.b);
    }
    // These images were made after the program's loop had ended, so the test empties the pool
    // itself.
    engine::AutoreleasePool::getInstance().clear();
}

// Escape opens the question and Enter presses whatever has the focus in it. If that were the yes
// button the program would end early, which the frame count at the end would reveal.
TEST_F(KeysAndPadsTest, TheQuitQuestionWaitsOnItsNoSoEscapeThenEnterKeepsTheGameRunning)
{
    std::vector<std::string> asked, answered;
    tapKey(200, SDLK_ESCAPE);
    at(210, [&] { asked = GameScreenState::overlays(); });
    tapKey(212, SDLK_RETURN);
    at(240, [&] { answered = GameScreenState::overlays(); });
    const rapidjson::Document end = run({"--seed", "6", "--frames", "250"});
    ASSERT_EQ(status, 0);
    EXPECT_EQ(asked, std::vector<std::string>{"exit"});
    EXPECT_TRUE(answered.empty()) << "Enter pressed no";
    // All 250 frames asked for were run, so nothing closed the program before its time.
    EXPECT_EQ(end["frames"].GetUint64(), 250u) << "the program did not quit";
}

TEST_F(KeysAndPadsTest, AGameKeptUnderResumeGoesOnWithTheFirstSpaceAndStartsWithTheSecond)
{
    // The first run plays until it scores, then its window is closed: the game is kept.
    everyFrame([](std::uint64_t) {
        const Gameplayb2d* layer = AutoplayPlayer::findGameplay();
        // Waits for the first point, because the second half of the test needs a game worth
        // keeping.
        if (!layer || layer->getScore() == 0) return;
        SDL_Event close{};
        // SDL's request to close the program, as sent when its last window is closed. It is pushed
        // again on each frame until the loop ends.
        close.type = SDL_QUIT;
        SDL_PushEvent(&close);
    });
    // The 2000 frames are just an upper bound. Since run() drops the hook when it returns, the
    // second run is not closed in the same way.
    const rapidjson::Document kept = run({"--seed", "3", "--autoplay", "--frames", "2000"});
    ASSERT_EQ(status, 0);
    ASSERT_GT(kept["score"].GetInt(), 0);

    std::string atStart, afterFirst, afterSecond;
    // No key has been pressed yet, so "paused" shows that the kept game came up under the pause
    // screen by itself.
    at(195, [&] { atStart = GameScreenState::screen(); });
    tapKey(200, SDLK_SPACE);
    // The 60 frames after the first Space give the pause screen time to go. The second Space comes
    // two frames later and starts the game.
    at(260, [&] { afterFirst = GameScreenState::screen(); });
    tapKey(262, SDLK_SPACE);
    at(270, [&] { afterSecond = GameScreenState::screen(); });
    run({"--seed", "4", "--frames", "275"});
    ASSERT_EQ(status, 0);
    EXPECT_EQ(atStart, "paused");
    EXPECT_EQ(afterFirst, "menu") << "resumed: the field waits for its touch";
    EXPECT_EQ(afterSecond, "playing");
}

// The first run steers by live input and records it; the second plays the recording with the same
// seed and number of frames. Score, lost balls and coins must then agree.
TEST_F(KeysAndPadsTest, AGamePlayedWithKeysAndAPadIsRecordedAndReplaysToTheSameScore)
{
    // A player who steers under the next ball, with the arrows for a while, then with
    // the stick, then the d-pad, over and over.
    bool leftHeld = false, rightHeld = false;
    // Pushes an event only when a key changes state, so a hold is one press and one later release.
    // Left uses the arrow and right the letter D, which puts both kinds of key into the recording.
    const auto holdKeys = [&](bool left, bool right) {
        if (left != leftHeld) pushKey(SDLK_LEFT, left);
        if (right != rightHeld) pushKey(SDLK_d, right);
        leftHeld = left;
        rightHeld = right;
    };
    Sint16 tilt = 0;
    bool padLeft = false, padRight = false;
    at(5, [&] { pad.plugIn(); });
    tapKey(200, SDLK_SPACE);
    everyFrame([&](std::uint64_t frame) {
        Gameplayb2d* layer = AutoplayPlayer::findGameplay();
        if (frame < 210 || !layer || !layer->getPlatform()) return;
        const AutoplayPlayer::Aim aim = AutoplayPlayer::aim(*layer);
        // Negative when the platform must go left. With nothing to aim at the gap is 0, which
        // releases whatever is held.
        const float gap = aim.found ? aim.platformX - layer->getPlatform()->getPositionX() : 0.f;
        // Changes the device every 100 frames: frames 300 to 399 give 0 for the keys, 400 to 499
        // give 1 for the stick and 500 to 599 give 2 for the d-pad. Outside its own phase each
        // device is asked for nothing, so it lets go when the phase changes.
        const int phase = static_cast<int>(frame / 100) % 3;
        // Within one full step the key stays up, because another frame at full speed would carry
        // the platform past its target.
        const bool left = phase == 0 && gap < -fullStep();
        const bool right = phase == 0 && gap > fullStep();
        holdKeys(left, right);
        Sint16 wanted = 0;
        // A tilt of 26000 is about 0.79 of the full range, so the stick is recorded at a partial
        // tilt and not just at its end.
        if (phase == 1 && std::abs(gap) > 1.f) wanted = gap < 0 ? -26000 : 26000;
        if (wanted != tilt) pad.stick(wanted);
        tilt = wanted;
        const bool dpadLeft = phase == 2 && gap < -fullStep();
        const bool dpadRight = phase == 2 && gap > fullStep();
        if (dpadLeft != padLeft) pad.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, dpadLeft);
        if (dpadRight != padRight) pad.button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, dpadRight);
        padLeft = dpadLeft;
        padRight = dpadRight;
    });
    const std::string record = dir.str() + "played.txt";
    const rapidjson::Document played = run({"--seed", "7", "--frames", "800", "--record", record});
    ASSERT_EQ(status, 0);
    ASSERT_TRUE(played.IsObject());
    // Two scores of 0 would agree without showing that the replay followed the game.
    ASSERT_GT(played["score"].GetInt(), 0) << "the keys and pad played the game";

    std::ifstream in(record);
    std::stringstream text;
    text << in.rdbuf();
    // One line for each kind of input, so a device that was left out of the recording is named
    // here.
    for (const char* line : {"keydown space", "keydown left", "keyup d", "pad 1 connect", "pad 1 stick",
                             "pad 1 press left", "pad 1 release right"})
        EXPECT_NE(text.str().find(line), std::string::npos) << "no '" << line << "' in\n" << text.str();

    // The first run's saves would change how the second one starts, for example with a kept game
    // under resume, and the recorded frames would no longer fit.
    std::filesystem::remove_all(dir.str() + "data");
    // The timeline and the hook were emptied after the first run, so all input now comes from the
    // script, the pad's connection included.
    const rapidjson::Document replayed = run({"--seed", "7", "--frames", "800", "--script", record});
    ASSERT_EQ(status, 0);
    ASSERT_TRUE(replayed.IsObject());
    EXPECT_EQ(replayed["score"].GetInt(), played["score"].GetInt());
    EXPECT_EQ(replayed["lost_balls"].GetInt(), played["lost_balls"].GetInt());
    EXPECT_EQ(replayed["coins"].GetInt(), played["coins"].GetInt());
}

}  // namespace
