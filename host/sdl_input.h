#pragma once

#include <SDL_events.h>

#include <cstdint>
#include <functional>
#include <map>

#include "engine/base/geometry.h"
#include "engine/input/event.h"
#include "engine/input/event_dispatcher.h"
#include "host/pad_button.h"

class ControlsListener;
class ScriptRecorder;

// Turns the desktop's input into the engine's: the mouse and the fingers on a touch
// screen become touches, Escape and Backspace the back key, minimising and restoring
// the window the application's background and foreground, and closing it the host's
// close notice followed by quitting. Keys and gamepads (SDL's game controllers,
// plugged in at any time, several at once) also go to the controls listener, which
// makes them play the game. The input script goes through the same calls.
//
// Touches and keys are queued on the Director's event dispatcher, which hands them
// out at the start of the next frame; the application's hooks run at once.
class SdlInput {
public:
    // The touch id of the mouse (and of the input script's pointer).
    static constexpr int kMouseTouchId = 0;
    // Touches from here up are made by the program out of keys and pads; fingers
    // on a touch screen take the ids below.
    static constexpr int kFirstMadeTouchId = 90;

    using CloseNotice = std::function<void()>;

    SdlInput() = default;
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    void handleEvent(const SDL_Event& event);

    // A touch at a point of the frame in pixels, measured from its top-left corner.
    // A down for a touch already down, or a move or up for one that is not, is ignored.
    void touchDown(int id, const engine::Vec2& framePixel);
    void touchMove(int id, const engine::Vec2& framePixel);
    void touchUp(int id, const engine::Vec2& framePixel);
    // Cancels every touch that is down, where it last was.
    void cancelTouches();
    bool isTouchDown(int id) const { return touches_.count(id) != 0; }
    // The frame pixel at fractions of the screen from its top-left corner (how
    // fingers and the input script point).
    static engine::Vec2 pixelAtFraction(float x, float y);
    // The frame pixel showing a world point.
    static engine::Vec2 framePixelOf(const engine::Vec2& world);

    // The mouse wheel turned by `notches` (positive away from the user) with the pointer
    // at a frame pixel: a scroll view under the pointer glides as a short flick would.
    void scrollWheel(float notches, const engine::Vec2& framePixel);

    void key(engine::KeyCode key, bool pressed);
    // A press and its release.
    void pressKey(engine::KeyCode key);
    // A key the program makes itself out of another input (a gamepad's B is the
    // back key): it reaches the game but is neither recorded nor heard by the
    // controls, since the input it came from is.
    void sendKey(engine::KeyCode key, bool pressed);

    // Gamepads by their number (from 1). SDL's controller events arrive here, as do
    // the input script's pad lines.
    void padConnected(int pad);
    void padDisconnected(int pad);
    void padButton(int pad, PadButton button, bool pressed);
    // The left stick's sideways tilt, -1 to 1.
    void padStick(int pad, float tilt);
    // The pads plugged in now.
    std::size_t getPadCount() const { return pads_.size(); }
    // Lets go of every pad (before SDL's controller support is shut down).
    void closeControllers();

    // Whether the mouse cursor is hidden: it goes while keys or pads are played with
    // and comes back when the mouse moves.
    bool isCursorHidden() const { return cursorHidden_; }

    // The application's hooks; going to the background cancels the touches that are
    // down. Repeated calls (minimised twice) reach the application once.
    void enterBackground();
    void enterForeground();
    bool isInBackground() const { return background_; }

    // Runs the close notice (once) and asks the run loop to stop.
    void close();
    bool isQuitRequested() const { return quit_; }
    // The game is closing by itself (it ended the run loop): the close notice, once,
    // as closing the window gives it.
    void noticeClose();
    // What the host does when the window is closed, before the program quits.
    void setCloseNotice(CloseNotice notice) { closeNotice_ = std::move(notice); }

    // Every input from now on is also written down (not owned; null stops it).
    void setRecorder(ScriptRecorder* recorder) { recorder_ = recorder; }
    // Who turns keys and pads into play (not owned; null for none).
    void setControlsListener(ControlsListener* listener) { controls_ = listener; }

    // F11 and Alt+Enter: fullscreen on the desktop's own resolution, and back.
    static bool isFullscreenToggle(const SDL_KeyboardEvent& key);

private:
    static engine::Vec2 mousePixel(std::uint32_t windowId, int x, int y);
    void queueTouch(engine::EventDispatcher::TouchPhase phase, int id, const engine::Vec2& framePixel);
    int fingerTouchId(SDL_FingerID finger, bool create);
    void openController(int deviceIndex);
    void closeController(SDL_JoystickID instance);
    void controllerButton(const SDL_ControllerButtonEvent& event);
    void controllerAxis(const SDL_ControllerAxisEvent& event);
    void showCursor(bool shown);

    struct Pad {
        int number = 0;
        SDL_GameController* controller = nullptr;
    };

    // World locations of the touches that are down, by id.
    std::map<int, engine::Vec2> touches_;
    std::map<SDL_FingerID, int> fingers_;
    bool background_ = false;
    bool quit_ = false;
    bool closeNoticeSent_ = false;
    CloseNotice closeNotice_;
    ScriptRecorder* recorder_ = nullptr;
    ControlsListener* controls_ = nullptr;
    // The pads plugged in, by SDL's instance id.
    std::map<SDL_JoystickID, Pad> pads_;
    bool cursorHidden_ = false;
};
