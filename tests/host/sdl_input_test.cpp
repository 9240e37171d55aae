/*
 * Feeds hand-built SDL events to SdlInput and compares what the engine then receives with a list
 * of short text lines. Touches and keys wait inside SdlInput until step runs a frame, whereas
 * going to the background or the foreground is passed on at once through the application object.
 * InputRecorder gathers both kinds in one list, each line led by the frame number, so the tests
 * can check order as well as content.
 */
#include "host/sdl_input.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/platform/application.h"
#include "engine/scene/scene.h"
#include "tests/host/input_recorder.h"
#include "tests/support/director_fixture.h"

using prismo::test::InputRecorder;
using Lines = std::vector<std::string>;

namespace {

// Turns the two lifecycle calls into lines of the recorder's list, which shows where they fall
// among the touches. It keeps a reference, so the recorder has to outlive it.
class NotingApplication : public engine::Application {
public:
    explicit NotingApplication(InputRecorder& recorder) : recorder_(recorder) {}
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { recorder_.note("background"); }
    void applicationWillEnterForeground() override { recorder_.note("foreground"); }

private:
    InputRecorder& recorder_;
};

// A which of 0 stands for an ordinary mouse; SDL_TOUCH_MOUSEID marks the mouse events SDL makes up
// from a finger.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0)
{
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.which = which;
    event.button.x = x;
    event.button.y = y;
    return event;
}

SDL_Event mouseMotion(int x, int y, Uint32 which = 0)
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.which = which;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

// SDL gives finger positions as fractions of the window from its top-left corner, not in pixels: x
// 0.25 and y 0.5 land at 540 * 0.25 = 135 and 960 - 960 * 0.5 = 480.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y)
{
    SDL_Event event{};
    event.type = type;
    event.tfinger.fingerId = id;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

// A repeat other than 0 marks a press the system generates while the key is held down.
SDL_Event key(Uint32 type, SDL_Keycode code, Uint8 repeat = 0)
{
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = code;
    event.key.repeat = repeat;
    return event;
}

SDL_Event window(Uint8 what)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    return event;
}

// The fixture's 540x960 view: a pixel (x, y) from the top-left is the world point (x, 960 - y).
class SdlInputTest : public prismo::test::DirectorFixture {
protected:
    void SetUp() override
    {
        // The base goes first, because the recorder needs the scene it sets up.
        DirectorFixture::SetUp();
        recorder = std::make_unique<InputRecorder>(*scene(), [this] { return director()->getTotalFrames(); });
        application = std::make_unique<NotingApplication>(*recorder);
    }
    void TearDown() override
    {
        application.reset();
        DirectorFixture::TearDown();
    }
    // Does not run a frame, so several events fed together share one, and a test can look at the
    // state before delivery.
    void feed(std::initializer_list<SDL_Event> events)
    {
        for (const SDL_Event& event : events) input.handleEvent(event);
    }

    SdlInput input;
    std::unique_ptr<InputRecorder> recorder;
    std::unique_ptr<NotingApplication> application;
};

}  // namespace

// A line reads frame, what happened, touch number and world point: the press at pixel (270, 240)
// becomes "0 began 0 270,720", since 960 - 240 = 720. The right button pressed in the middle
// neither starts a second touch nor ends the first.
TEST_F(SdlInputTest, LeftMouseButtonIsATouchInWorldPoints)
{
    feed({mouseMotion(10, 10),  // no button held: nothing
          mouseButton(SDL_MOUSEBUTTONDOWN, 270, 240), mouseMotion(300, 300),
          mouseMotion(500, 500, SDL_TOUCH_MOUSEID),  // a finger's echo as a mouse
          mouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_RIGHT),
          mouseButton(SDL_MOUSEBUTTONUP, 310, 320)});
    EXPECT_TRUE(recorder->lines().empty()) << "input waits for the next frame";
    step();
    // A press and release within one frame must both arrive, in order, or a quick click would be
    // lost.
    feed({mouseButton(SDL_MOUSEBUTTONDOWN, 0, 0), mouseButton(SDL_MOUSEBUTTONUP, 0, 0)});
    step();
    EXPECT_EQ(recorder->lines(), (Lines{"0 began 0 270,720", "0 moved 0 300,660", "0 ended 0 310,640",
                                        "1 began 0 0,960", "1 ended 0 0,960"}));
}

// SDL's finger ids become small touch numbers from 1 up, as 0 is the mouse's. Finger 77 gets 1 and
// finger 78 gets 2; once 77 is up its number is free, so finger 79 takes 1 again while 78 still
// holds 2.
TEST_F(SdlInputTest, FingersAreTouchesOfTheirOwn)
{
    feed({finger(SDL_FINGERDOWN, 77, 0.25f, 0.5f), finger(SDL_FINGERDOWN, 78, 0.5f, 0.25f),
          finger(SDL_FINGERMOTION, 77, 0.5f, 0.5f), finger(SDL_FINGERUP, 77, 0.5f, 0.5f),
          finger(SDL_FINGERMOTION, 77, 0.9f, 0.9f),  // already up
          finger(SDL_FINGERDOWN, 79, 1.f, 1.f), finger(SDL_FINGERUP, 78, 0.f, 0.f)});
    step();
    EXPECT_EQ(recorder->lines(), (Lines{"0 began 1 135,480", "0 began 2 270,720", "0 moved 1 270,480",
                                        "0 ended 1 270,480", "0 began 1 540,0", "0 ended 2 0,960"}));
}

// Escape and Backspace both arrive as key 6, and the repeated Backspace press adds no line. Of the
// last three keys, q, Return and a, just two reach the game.
TEST_F(SdlInputTest, EscapeAndBackspaceAreTheBackKey)
{
    feed({key(SDL_KEYDOWN, SDLK_ESCAPE), key(SDL_KEYUP, SDLK_ESCAPE), key(SDL_KEYDOWN, SDLK_BACKSPACE),
          key(SDL_KEYDOWN, SDLK_BACKSPACE, 1), key(SDL_KEYUP, SDLK_BACKSPACE), key(SDL_KEYDOWN, SDLK_q),
          key(SDL_KEYDOWN, SDLK_RETURN), key(SDL_KEYDOWN, SDLK_a)});
    step();
    EXPECT_EQ(recorder->lines(), (Lines{"0 key 6 down", "0 key 6 up", "0 key 6 down", "0 key 6 up",
                                        "0 key 9 down", "0 key 16 down"}));
}

TEST_F(SdlInputTest, TheCursorHidesWhileKeysArePlayedAndComesBackWithTheMouse)
{
    EXPECT_FALSE(input.isCursorHidden());
    feed({key(SDL_KEYDOWN, SDLK_LEFT)});
    EXPECT_TRUE(input.isCursorHidden());
    // Neither letting go of the key nor a click may show the cursor again.
    feed({key(SDL_KEYUP, SDLK_LEFT), mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10)});
    EXPECT_TRUE(input.isCursorHidden()) << "only the mouse moving brings it back";
    feed({mouseMotion(12, 10)});
    EXPECT_FALSE(input.isCursorHidden());
}

// The second minimise adds nothing, and maximise followed by restore gives a single foreground
// line.
TEST_F(SdlInputTest, MinimiseIsBackgroundAndCancelsTouches)
{
    feed({window(SDL_WINDOWEVENT_SHOWN),  // the window appearing at start is no foreground
          mouseButton(SDL_MOUSEBUTTONDOWN, 100, 100), window(SDL_WINDOWEVENT_MINIMIZED),
          window(SDL_WINDOWEVENT_MINIMIZED)});
    EXPECT_TRUE(input.isInBackground());
    // The touch is no longer held although its cancel has not been delivered yet; that happens in
    // the next step.
    EXPECT_FALSE(input.isTouchDown(SdlInput::kMouseTouchId));
    step();
    feed({mouseButton(SDL_MOUSEBUTTONUP, 100, 100),  // its touch was cancelled already
          window(SDL_WINDOWEVENT_MAXIMIZED), window(SDL_WINDOWEVENT_RESTORED)});
    step();
    // The background line comes before the touch that was pressed earlier, because it is passed on
    // at once. The touch still gets its beginning before its cancel, so a listener sees a complete
    // pair.
    EXPECT_EQ(recorder->lines(),
              (Lines{"0 background", "0 began 0 100,860", "0 cancelled 0 100,860", "1 foreground"}));
}

TEST_F(SdlInputTest, ClosingRunsTheCloseNoticeOnceAndQuits)
{
    int notices = 0;
    input.setCloseNotice([&] { ++notices; });
    EXPECT_FALSE(input.isQuitRequested());
    feed({window(SDL_WINDOWEVENT_CLOSE)});
    EXPECT_EQ(notices, 1);
    EXPECT_TRUE(input.isQuitRequested());
    // SDL sends a quit event of its own once the last window is closed, so a close request is
    // commonly followed by this one; the notice must not run twice.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    feed({quit});
    EXPECT_EQ(notices, 1);
}
