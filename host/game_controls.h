#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "host/controls_listener.h"
#include "host/screen_focus.h"

class SdlInput;

// Plays the game with a keyboard or gamepads through the same touch and back-key
// paths a phone gives it, so the game cannot tell them from a finger:
//
// - Steering (Left/Right, A/D, a pad's d-pad and left stick) drags the platform
//   with a finger of the program's own that moves a steady distance each frame
//   (the stick in proportion to its tilt, past a dead zone). Both ways at once
//   hold it still.
// - On a screen that waits for a tap anywhere (the menu, the continue's shot)
//   Space, Enter and a pad's A tap the field; elsewhere they press the focused
//   button with a tap on it: its own command, click and analytics.
// - The arrows and the d-pad move the focus between the buttons of the screen in
//   front (the shop's grid cells too); a pad's B is the back key; P and Start
//   pause a game in play and resume a paused one.
class GameControls : public ControlsListener {
public:
    // The program's fingers: one drags the platform, one taps.
    static constexpr int kDragTouchId = 90;
    static constexpr int kTapTouchId = 91;
    // How far full steering moves the platform each frame, as a share of the screen's width.
    static constexpr float kSteerShare = 0.015f;
    // Stick tilts up to this much count as none; past it the speed grows from 0 to full.
    static constexpr float kStickDeadZone = 0.2f;

    explicit GameControls(SdlInput& input);
    ~GameControls() override;
    GameControls(const GameControls&) = delete;
    GameControls& operator=(const GameControls&) = delete;

    // Called once a frame, after the frame's input arrived and before it runs.
    void play();

    // From -1 (full left) to 1: what the keys and pads held now ask for.
    float getSteering() const;
    // The share of the full speed a stick tilted this much asks for, signed.
    static float stickSpeed(float tilt);
    const ScreenFocus& getFocus() const { return focus_; }

    // What a press asks for; the arrows and the d-pad both steer and move the focus.
    enum class Command { LEFT, RIGHT, UP, DOWN, CONFIRM, BACK, PAUSE };

    void keyChanged(engine::KeyCode key, bool pressed) override;
    void padButtonChanged(int pad, PadButton button, bool pressed) override;
    void padStickMoved(int pad, float tilt) override;
    void padDisconnected(int pad) override;
    void pointerPressed() override;

private:
    struct Pad {
        bool left = false;
        bool right = false;
        float stick = 0.f;
    };

    void steer(bool playing);
    void tapAt(const engine::Vec2& world);
    void lift();
    // Where a tap or a drag on the field lands: clear of every button.
    static engine::Vec2 fieldPoint();

    SdlInput& input_;
    ScreenFocus focus_;
    std::vector<Command> commands_;
    std::set<engine::KeyCode> heldKeys_;
    std::map<int, Pad> pads_;
    // Keys or pads were used since the pointer last was: the focus shows on every
    // screen of buttons.
    bool inUse_ = false;
    engine::Vec2 finger_;
};
