/*
 * Translates SDL events into calls that the input script can make as well, so live play and replay
 * share one path. An SDL event enters through handleEvent, is reduced to a touch id, key code or
 * pad number, and then goes to the recorder if one is set, to the controls listener if one is set,
 * and to the Director's event dispatcher for touches and keys. Touch positions pass from frame
 * pixels to fractions to world points. The maps of touches, fingers and pads decide which later
 * events still count: a move or release with no matching entry is dropped.
 */
#include "host/sdl_input.h"

#include <SDL.h>

#include <algorithm>

#include "engine/base/log.h"
#include "engine/input/event_mouse_scroll.h"
#include "engine/platform/application.h"
#include "engine/platform/gl_view.h"
#include "engine/platform/sdl_gl_view.h"
#include "engine/scene/director.h"
#include "host/controls_listener.h"
#include "host/script_recorder.h"

using engine::Director;
using engine::KeyCode;
using engine::Vec2;
using TouchPhase = engine::EventDispatcher::TouchPhase;

namespace {

// Without a view the window size of the Director stands in, so one frame pixel then equals one
// world unit, which matches the fallbacks in toWorld and framePixelOf.
engine::Size frameSize()
{
    const engine::GLView* view = Director::getInstance()->getOpenGLView();
    return view ? view->getFrameSize() : Director::getInstance()->getWinSize();
}

// Where a frame pixel is as fractions of the frame: how scripts point.
Vec2 fractionOf(const Vec2& framePixel)
{
    const engine::Size frame = frameSize();
    // An empty frame would mean dividing by zero; the point falls back to the top-left corner
    // instead.
    if (frame.width <= 0.f || frame.height <= 0.f) return Vec2();
    return Vec2(framePixel.x / frame.width, framePixel.y / frame.height);
}

// SDL_WINDOW_FULLSCREEN_DESKTOP contains the SDL_WINDOW_FULLSCREEN bit, so the single test
// recognises both kinds of fullscreen. Passing 0 returns to a normal window.
void toggleFullscreen(std::uint32_t windowId)
{
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    if (!window) return;
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// The window was resized or went fullscreen: the view takes the new size and keeps
// the game's picture letterboxed in its middle.
void windowResized()
{
    // The cast gives null both when there is no view and when the view is of another kind; neither
    // has a drawable size to take.
    auto* view = dynamic_cast<engine::SdlGLView*>(Director::getInstance()->getOpenGLView());
    if (view) view->takeDrawableSize();
}

// Frame pixels count down from the top, world points up from the bottom. Without a view only that
// flip is needed: with a window height of 320, a pixel at y 20 is at world y 300.
Vec2 toWorld(const Vec2& framePixel)
{
    const engine::GLView* view = Director::getInstance()->getOpenGLView();
    if (!view) return Vec2(framePixel.x, Director::getInstance()->getWinSize().height - framePixel.y);
    return view->convertFramePixelsToWorld(framePixel);
}

// Works on keycodes, which follow the keyboard layout, not on physical key positions. KEY_NONE
// tells handleEvent to drop the key before it is recorded or heard.
KeyCode engineKey(SDL_Keycode key)
{
    switch (key) {
        // Backspace is the back key as well: it is where a desktop user reaches for "back".
        case SDLK_ESCAPE:
        case SDLK_BACKSPACE:
        case SDLK_AC_BACK:
            return KeyCode::KEY_BACK;
        case SDLK_TAB:
            return KeyCode::KEY_TAB;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::KEY_ENTER;
        case SDLK_SPACE:
            return KeyCode::KEY_SPACE;
        case SDLK_MENU:
            return KeyCode::KEY_MENU;
        case SDLK_LEFT:
            return KeyCode::KEY_LEFT_ARROW;
        case SDLK_RIGHT:
            return KeyCode::KEY_RIGHT_ARROW;
        case SDLK_UP:
            return KeyCode::KEY_UP_ARROW;
        case SDLK_DOWN:
            return KeyCode::KEY_DOWN_ARROW;
        case SDLK_a:
            return KeyCode::KEY_A;
        case SDLK_d:
            return KeyCode::KEY_D;
        case SDLK_p:
            return KeyCode::KEY_P;
        default:
            return KeyCode::KEY_NONE;
    }
}

constexpr std::pair<Uint8, PadButton> kPadButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, PadButton::A},
    {SDL_CONTROLLER_BUTTON_B, PadButton::B},
    {SDL_CONTROLLER_BUTTON_START, PadButton::START},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, PadButton::UP},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadButton::DOWN},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::LEFT},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::RIGHT},
};

// Leaves `out` untouched when it returns false, so a caller may read it only after true.
bool padButtonOf(Uint8 button, PadButton& out)
{
    for (const auto& [sdl, ours] : kPadButtons)
        if (sdl == button) {
            out = ours;
            return true;
        }
    return false;
}

}  // namespace

SdlInput::~SdlInput()
{
    closeControllers();
}

// Emptying the map after closing the handles makes a second call harmless, so the destructor can
// follow an explicit call without closing a controller twice.
void SdlInput::closeControllers()
{
    for (const auto& [instance, pad] : pads_) SDL_GameControllerClose(pad.controller);
    pads_.clear();
}

// Scales x and y separately by drawable size over window size. A window of 800x600 units with
// 1600x1200 pixels turns a click at (100, 50) into (200, 100). If the window is gone or a size is
// zero, the scale stays 1.
Vec2 SdlInput::mousePixel(std::uint32_t windowId, int x, int y)
{
    // Mouse positions are in window units, which a high-density screen maps to
    // several pixels each.
    float scaleX = 1.f, scaleY = 1.f;
    if (SDL_Window* window = SDL_GetWindowFromID(windowId)) {
        int width = 0, height = 0, pixelsWide = 0, pixelsHigh = 0;
        SDL_GetWindowSize(window, &width, &height);
        SDL_GL_GetDrawableSize(window, &pixelsWide, &pixelsHigh);
        if (width > 0 && height > 0 && pixelsWide > 0 && pixelsHigh > 0) {
            scaleX = static_cast<float>(pixelsWide) / static_cast<float>(width);
            scaleY = static_cast<float>(pixelsHigh) / static_cast<float>(height);
        }
    }
    return Vec2(static_cast<float>(x) * scaleX, static_cast<float>(y) * scaleY);
}

Vec2 SdlInput::pixelAtFraction(float x, float y)
{
    const engine::Size frame = frameSize();
    return Vec2(x * frame.width, y * frame.height);
}

// The inverse of toWorld, with the same flip of y when there is no view.
Vec2 SdlInput::framePixelOf(const Vec2& world)
{
    engine::GLView* view = Director::getInstance()->getOpenGLView();
    if (!view) return Vec2(world.x, Director::getInstance()->getWinSize().height - world.y);
    return view->convertWorldToFramePixels(world);
}

bool SdlInput::isFullscreenToggle(const SDL_KeyboardEvent& key)
{
    const SDL_Keycode code = key.keysym.sym;
    return code == SDLK_F11 || ((code == SDLK_RETURN || code == SDLK_KP_ENTER) && (key.keysym.mod & KMOD_ALT));
}

// Maps SDL's finger ids, which can be large, to small touch ids. With `create` false an unknown
// finger gives -1, which is how motion and release are ignored for a finger whose touch was
// cancelled.
int SdlInput::fingerTouchId(SDL_FingerID finger, bool create)
{
    if (const auto found = fingers_.find(finger); found != fingers_.end()) return found->second;
    if (!create) return -1;
    // The smallest id above the mouse's that no finger holds.
    int id = kMouseTouchId + 1;
    // Released ids are used again: with fingers holding 1 and 3, the next one gets 2.
    while (
        std::any_of(fingers_.begin(), fingers_.end(), [id](const auto& entry) { return entry.second == id; }))
        ++id;
    fingers_[finger] = id;
    return id;
}

void SdlInput::handleEvent(const SDL_Event& event)
{
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // A touch screen also reports its fingers as a mouse; those come as fingers.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
            if (event.type == SDL_MOUSEBUTTONDOWN)
                touchDown(kMouseTouchId, mousePixel(event.button.windowID, event.button.x, event.button.y));
            else
                touchUp(kMouseTouchId, mousePixel(event.button.windowID, event.button.x, event.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) break;
            // Motion brings the cursor back even with no button down; touchMove then ignores the
            // motion unless the mouse's touch is down.
            showCursor(true);
            touchMove(kMouseTouchId, mousePixel(event.motion.windowID, event.motion.x, event.motion.y));
            break;
        case SDL_MOUSEWHEEL: {
            if (event.wheel.which == SDL_TOUCH_MOUSEID) break;
            // The precise value keeps the fractions of a notch that smooth wheels and touchpads
            // send. SDL reports a flipped direction with the sign reversed, so it is turned back
            // here to keep positive meaning away from the user.
            float notches = event.wheel.preciseY;
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            scrollWheel(notches, mousePixel(event.wheel.windowID, event.wheel.mouseX, event.wheel.mouseY));
            break;
        }
        case SDL_FINGERDOWN:
            touchDown(fingerTouchId(event.tfinger.fingerId, true),
                      pixelAtFraction(event.tfinger.x, event.tfinger.y));
            break;
        case SDL_FINGERMOTION:
            if (const int id = fingerTouchId(event.tfinger.fingerId, false); id >= 0)
                touchMove(id, pixelAtFraction(event.tfinger.x, event.tfinger.y));
            break;
        case SDL_FINGERUP:
            if (const int id = fingerTouchId(event.tfinger.fingerId, false); id >= 0) {
                touchUp(id, pixelAtFraction(event.tfinger.x, event.tfinger.y));
                // The id is given up only after touchUp has used it, so a finger landing later can
                // take it.
                fingers_.erase(event.tfinger.fingerId);
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Held keys repeat their key-down event. Dropping repeats here leaves one press per
            // hold, and keeps a held F11 from switching back and forth.
            if (event.key.repeat) break;
            // The window's own business: the game never hears it.
            if (isFullscreenToggle(event.key)) {
                // Acts on the press alone, but the release is swallowed too.
                if (event.type == SDL_KEYDOWN) toggleFullscreen(event.key.windowID);
                break;
            }
            if (const KeyCode code = engineKey(event.key.keysym.sym); code != KeyCode::KEY_NONE)
                key(code, event.type == SDL_KEYDOWN);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // `which` means two things in SDL's device events: a device index when a controller is
            // added, an instance id when it is removed. The pads are therefore keyed by instance
            // id, which stays the same while the pad is plugged in.
            openController(event.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            closeController(event.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            controllerButton(event.cbutton);
            break;
        case SDL_CONTROLLERAXISMOTION:
            controllerAxis(event.caxis);
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                    enterBackground();
                    break;
                // A minimised window comes back restored, maximised, or (with some window
                // managers) only shown again.
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN:
                    // A window also reports being shown when it first appears; enterForeground
                    // ignores that because the program is not in the background.
                    enterForeground();
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    close();
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    windowResized();
                    break;
                default:
                    break;
            }
            break;
        case SDL_APP_DIDENTERBACKGROUND:
            enterBackground();
            break;
        case SDL_APP_WILLENTERFOREGROUND:
            enterForeground();
            break;
        case SDL_QUIT:
            // Closing the last window makes SDL send a quit event after the window's close event,
            // so close must bear being called twice.
            close();
            break;
        default:
            break;
    }
}

void SdlInput::openController(int deviceIndex)
{
    // A pad already open is announced again when SDL rescans its devices.
    const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // A negative instance id means the index no longer names a device.
    if (instance < 0 || pads_.count(instance) != 0) return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        engine::log("prismo: cannot use the gamepad '%s': %s", SDL_GameControllerNameForIndex(deviceIndex),
                    SDL_GetError());
        return;
    }
    // Takes the lowest free number from 1: if pads 1 and 2 are open and 1 is unplugged, the next
    // pad becomes 1 while the other stays 2.
    int number = 1;
    while (std::any_of(pads_.begin(), pads_.end(),
                       [number](const auto& entry) { return entry.second.number == number; }))
        ++number;
    pads_[instance] = Pad{number, controller};
    padConnected(number);
}

void SdlInput::closeController(SDL_JoystickID instance)
{
    const auto found = pads_.find(instance);
    if (found == pads_.end()) return;
    // The number is copied first, since erasing the entry invalidates `found`. The pad is out of
    // the map before the listener hears of it, so getPadCount no longer includes it.
    const int number = found->second.number;
    SDL_GameControllerClose(found->second.controller);
    pads_.erase(found);
    padDisconnected(number);
}

void SdlInput::controllerButton(const SDL_ControllerButtonEvent& event)
{
    const auto found = pads_.find(event.which);
    PadButton button;
    // The order of the test matters: `button` has no value until padButtonOf succeeds.
    if (found == pads_.end() || !padButtonOf(event.button, button)) return;
    padButton(found->second.number, button, event.state == SDL_PRESSED);
}

void SdlInput::controllerAxis(const SDL_ControllerAxisEvent& event)
{
    const auto found = pads_.find(event.which);
    if (found == pads_.end() || event.axis != SDL_CONTROLLER_AXIS_LEFTX) return;
    // The axis runs from -32768 to 32767; both ends are a full tilt.
    const float tilt = std::clamp(static_cast<float>(event.value) / 32767.f, -1.f, 1.f);
    padStick(found->second.number, tilt);
}

// The listener gets no call for a new pad; from here it first hears of one through a button or the
// stick.
void SdlInput::padConnected(int pad)
{
    if (recorder_) recorder_->padConnected(pad);
}

void SdlInput::padDisconnected(int pad)
{
    if (recorder_) recorder_->padDisconnected(pad);
    if (controls_) controls_->padDisconnected(pad);
}

void SdlInput::padButton(int pad, PadButton button, bool pressed)
{
    if (recorder_) recorder_->padButton(pad, button, pressed);
    showCursor(false);
    if (controls_) controls_->padButtonChanged(pad, button, pressed);
}

void SdlInput::padStick(int pad, float tilt)
{
    if (recorder_) recorder_->padStick(pad, tilt);
    if (controls_) controls_->padStickMoved(pad, tilt);
}

// The state is kept even when SDL's video is not running, so isCursorHidden answers the same in a
// run without a window.
void SdlInput::showCursor(bool shown)
{
    if (cursorHidden_ == !shown) return;
    cursorHidden_ = !shown;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

void SdlInput::queueTouch(TouchPhase phase, int id, const Vec2& world)
{
    Director::getInstance()->getEventDispatcher()->queueTouch(phase, id, world);
}

// Every pointer goes through fractions of the frame, as a script's does, so that a
// recorded game and its replay hand the game the very same points.
void SdlInput::touchDown(int id, const Vec2& framePixel)
{
    if (isTouchDown(id)) return;
    const Vec2 fraction = fractionOf(framePixel);
    const Vec2 world = toWorld(pixelAtFraction(fraction.x, fraction.y));
    touches_[id] = world;
    // Touches the program makes from keys and pads are not written down, because the key or pad
    // behind them already is; recording both would play them twice.
    if (recorder_ && id == kMouseTouchId) recorder_->touchDown(fraction);
    // Only a real pointer counts as pressed for the controls; a touch made from a key or pad, with
    // an id from 90 up, must not look like one.
    if (controls_ && id < kFirstMadeTouchId) controls_->pointerPressed();
    queueTouch(TouchPhase::BEGAN, id, world);
}

void SdlInput::touchMove(int id, const Vec2& framePixel)
{
    const auto found = touches_.find(id);
    if (found == touches_.end()) return;
    const Vec2 fraction = fractionOf(framePixel);
    // The stored point follows the touch, so that cancelTouches can cancel it where it last was.
    found->second = toWorld(pixelAtFraction(fraction.x, fraction.y));
    if (recorder_ && id == kMouseTouchId) recorder_->touchMove(fraction);
    queueTouch(TouchPhase::MOVED, id, found->second);
}

void SdlInput::touchUp(int id, const Vec2& framePixel)
{
    if (!isTouchDown(id)) return;
    // Removed before the end is queued, so a second release for the same id does nothing.
    touches_.erase(id);
    const Vec2 fraction = fractionOf(framePixel);
    if (recorder_ && id == kMouseTouchId) recorder_->touchUp(fraction);
    queueTouch(TouchPhase::ENDED, id, toWorld(pixelAtFraction(fraction.x, fraction.y)));
}

void SdlInput::cancelTouches()
{
    for (const auto& [id, world] : touches_) queueTouch(TouchPhase::CANCELLED, id, world);
    touches_.clear();
    // Forgetting the fingers as well means one still resting on the screen is ignored until it is
    // lifted and put down again.
    fingers_.clear();
}

void SdlInput::scrollWheel(float notches, const Vec2& framePixel)
{
    // A wheel turned only sideways has no vertical notches and ends here too.
    if (background_ || notches == 0.f) return;
    engine::MouseScroll scroll{toWorld(framePixel), notches};
    Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(engine::kMouseScrollEventName,
                                                                       &scroll);
}

// The full path of a key from the keyboard or script: recorded, heard by the controls, then queued
// for the game. sendKey is the last step alone, for keys made out of an input that was already
// recorded.
void SdlInput::key(KeyCode code, bool pressed)
{
    if (recorder_) recorder_->key(code, pressed);
    showCursor(false);
    if (controls_) controls_->keyChanged(code, pressed);
    sendKey(code, pressed);
}

void SdlInput::sendKey(KeyCode code, bool pressed)
{
    Director::getInstance()->getEventDispatcher()->queueKey(code, pressed);
}

void SdlInput::pressKey(KeyCode code)
{
    key(code, true);
    key(code, false);
}

void SdlInput::enterBackground()
{
    if (background_) return;
    // Set before the hook runs, so a nested or repeated call returns at once. Touches are
    // cancelled ahead of the hook, but the game receives the cancellations only when the
    // dispatcher next hands out its queue.
    background_ = true;
    if (recorder_) recorder_->background();
    cancelTouches();
    if (engine::Application* application = engine::Application::getInstance())
        application->applicationDidEnterBackground();
}

void SdlInput::enterForeground()
{
    if (!background_) return;
    background_ = false;
    if (recorder_) recorder_->foreground();
    if (engine::Application* application = engine::Application::getInstance())
        application->applicationWillEnterForeground();
}

void SdlInput::close()
{
    // The quit line is written once, however many close events arrive, and before the notice runs.
    if (recorder_ && !quit_) recorder_->quit();
    quit_ = true;
    noticeClose();
}

void SdlInput::noticeClose()
{
    if (closeNoticeSent_) return;
    // Set before the notice is called, so a notice that itself leads back here does not run again.
    // A game that ended by itself and a closed window share this flag, so the host is told once.
    closeNoticeSent_ = true;
    if (closeNotice_) closeNotice_();
}
