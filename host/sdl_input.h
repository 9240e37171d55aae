#pragma once

#include <SDL_events.h>

#include <cstdint>
#include <functional>
#include <map>

#include "engine/base/geometry.h"
#include "engine/input/event.h"
#include "engine/input/event_dispatcher.h"

class ScriptRecorder;

// Turns the desktop's input into the engine's: the mouse and the fingers on a touch
// screen become touches, Escape and Backspace the back key, minimising and restoring
// the window the application's background and foreground, and closing it the host's
// close notice followed by quitting. The input script goes through the same calls.
//
// Touches and keys are queued on the Director's event dispatcher, which hands them
// out at the start of the next frame; the application's hooks run at once.
class SdlInput {
public:
    // The touch id of the mouse (and of the input script's pointer).
    static constexpr int kMouseTouchId = 0;

    using CloseNotice = std::function<void()>;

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

    // The mouse wheel turned by `notches` (positive away from the user) with the pointer
    // at a frame pixel: a scroll view under the pointer glides as a short flick would.
    void scrollWheel(float notches, const engine::Vec2& framePixel);

    void key(engine::KeyCode key, bool pressed);
    // A press and its release.
    void pressKey(engine::KeyCode key);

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

    // F11 and Alt+Enter: fullscreen on the desktop's own resolution, and back.
    static bool isFullscreenToggle(const SDL_KeyboardEvent& key);

private:
    static engine::Vec2 mousePixel(std::uint32_t windowId, int x, int y);
    void queueTouch(engine::EventDispatcher::TouchPhase phase, int id, const engine::Vec2& framePixel);
    int fingerTouchId(SDL_FingerID finger, bool create);

    // World locations of the touches that are down, by id.
    std::map<int, engine::Vec2> touches_;
    std::map<SDL_FingerID, int> fingers_;
    bool background_ = false;
    bool quit_ = false;
    bool closeNoticeSent_ = false;
    CloseNotice closeNotice_;
    ScriptRecorder* recorder_ = nullptr;
};
