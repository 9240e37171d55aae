#include "host/game_controls.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/scene/director.h"
#include "game/app/game_scene.h"
#include "game/screens/continue_layer.h"
#include "game/screens/pause_layer.h"
#include "game/ui/sp_button.h"
#include "host/game_screen_state.h"
#include "host/sdl_input.h"

using engine::KeyCode;
using engine::Vec2;

namespace {

using Command = GameControls::Command;

engine::Size winSize()
{
    return engine::Director::getInstance()->getWinSize();
}

// Escape and Backspace are the back key already, and A and D only steer: neither
// is here.
constexpr std::pair<KeyCode, Command> kKeyCommands[] = {
    {KeyCode::KEY_LEFT_ARROW, Command::LEFT}, {KeyCode::KEY_RIGHT_ARROW, Command::RIGHT},
    {KeyCode::KEY_UP_ARROW, Command::UP},     {KeyCode::KEY_DOWN_ARROW, Command::DOWN},
    {KeyCode::KEY_SPACE, Command::CONFIRM},   {KeyCode::KEY_ENTER, Command::CONFIRM},
    {KeyCode::KEY_P, Command::PAUSE},
};

constexpr std::pair<PadButton, Command> kPadCommands[] = {
    {PadButton::LEFT, Command::LEFT},   {PadButton::RIGHT, Command::RIGHT}, {PadButton::UP, Command::UP},
    {PadButton::DOWN, Command::DOWN},   {PadButton::A, Command::CONFIRM},   {PadButton::B, Command::BACK},
    {PadButton::START, Command::PAUSE},
};

template <typename Table, typename Input>
void addCommand(const Table& table, Input input, std::vector<Command>& commands)
{
    for (const auto& [from, command] : table)
        if (from == input) commands.push_back(command);
}

}  // namespace

GameControls::GameControls(SdlInput& input) : input_(input)
{
    input_.setControlsListener(this);
}

GameControls::~GameControls()
{
    input_.setControlsListener(nullptr);
}

Vec2 GameControls::fieldPoint()
{
    // Above the HUD's bottom buttons and below the score: a touch here reaches the
    // field on the menu and in play, and the continue screen while it waits for its shot.
    const engine::Size win = winSize();
    return Vec2(0.5f * win.width, 0.3f * win.height);
}

float GameControls::stickSpeed(float tilt)
{
    const float size = std::abs(tilt);
    if (size <= kStickDeadZone) return 0.f;
    const float speed = std::min(1.f, (size - kStickDeadZone) / (1.f - kStickDeadZone));
    return tilt < 0.f ? -speed : speed;
}

float GameControls::getSteering() const
{
    const auto held = [this](KeyCode a, KeyCode b) { return heldKeys_.count(a) + heldKeys_.count(b) > 0; };
    float steering = static_cast<float>(held(KeyCode::KEY_RIGHT_ARROW, KeyCode::KEY_D)) -
                     static_cast<float>(held(KeyCode::KEY_LEFT_ARROW, KeyCode::KEY_A));
    for (const auto& [number, pad] : pads_)
        steering += static_cast<float>(pad.right) - static_cast<float>(pad.left) + stickSpeed(pad.stick);
    return std::clamp(steering, -1.f, 1.f);
}

void GameControls::keyChanged(KeyCode key, bool pressed)
{
    if (!pressed) {
        heldKeys_.erase(key);
        return;
    }
    heldKeys_.insert(key);
    inUse_ = true;
    addCommand(kKeyCommands, key, commands_);
}

void GameControls::padButtonChanged(int number, PadButton button, bool pressed)
{
    Pad& pad = pads_[number];
    if (button == PadButton::LEFT) pad.left = pressed;
    if (button == PadButton::RIGHT) pad.right = pressed;
    if (!pressed) return;
    inUse_ = true;
    addCommand(kPadCommands, button, commands_);
}

void GameControls::padStickMoved(int number, float tilt)
{
    pads_[number].stick = tilt;
    if (stickSpeed(tilt) != 0.f) inUse_ = true;
}

void GameControls::padDisconnected(int number)
{
    pads_.erase(number);
}

void GameControls::pointerPressed()
{
    inUse_ = false;
    focus_.hide();
}

void GameControls::play()
{
    GameScene* main = GameScene::getRunning();
    const std::string screen = GameScreenState::screen();
    const std::vector<std::string> overlays = GameScreenState::overlays();
    const bool playing = screen == "playing" && overlays.empty();

    // A player on keys or a pad finds the focus waiting on each new screen of buttons;
    // a screen that waits for a tap anywhere shows none until the arrows ask for it.
    const bool changed = focus_.refresh(main);
    const ContinueLayer* offer = main ? main->getContinueLayer() : nullptr;
    const bool waitsForTap =
        (screen == "menu" && overlays.empty()) || (offer && offer->isShootingEnabled() && !offer->isShot());
    if (changed && inUse_ && !waitsForTap) focus_.show();

    for (const Command command : commands_) {
        switch (command) {
            case Command::LEFT:
            case Command::RIGHT:
            case Command::UP:
            case Command::DOWN:
                if (focus_.getTargets().empty()) break;
                // The first press shows where the focus is; the next ones move it.
                if (!focus_.isShown()) {
                    focus_.show();
                    break;
                }
                focus_.move(command == Command::LEFT    ? ScreenFocus::Direction::LEFT
                            : command == Command::RIGHT ? ScreenFocus::Direction::RIGHT
                            : command == Command::UP    ? ScreenFocus::Direction::UP
                                                        : ScreenFocus::Direction::DOWN);
                break;
            case Command::CONFIRM: {
                Vec2 target;
                const PauseLayer* pause = main ? main->getPauseLayer() : nullptr;
                if (focus_.isShown() && focus_.getFocusedPoint(target))
                    tapAt(target);
                else if (waitsForTap)
                    tapAt(fieldPoint());
                // A game kept from the last run comes back paused under "RESUME?":
                // the first key goes on with it.
                else if (pause && !overlays.empty() && overlays.back() == "pause" && pause->resumeButton)
                    tapAt(ScreenFocus::middleOf(*pause->resumeButton));
                else if (!focus_.getTargets().empty())
                    focus_.show();
                break;
            }
            case Command::BACK:
                input_.sendKey(KeyCode::KEY_BACK, true);
                input_.sendKey(KeyCode::KEY_BACK, false);
                break;
            case Command::PAUSE:
                // In play the back key pauses; on the pause screen it resumes.
                if (playing || (!overlays.empty() && overlays.back() == "pause")) {
                    input_.sendKey(KeyCode::KEY_BACK, true);
                    input_.sendKey(KeyCode::KEY_BACK, false);
                }
                break;
        }
    }
    commands_.clear();
    steer(playing);
    focus_.draw();
}

void GameControls::steer(bool playing)
{
    const float steering = playing ? getSteering() : 0.f;
    if (steering == 0.f) {
        lift();
        return;
    }
    const float width = winSize().width;
    if (!input_.isTouchDown(kDragTouchId)) {
        finger_ = fieldPoint();
        input_.touchDown(kDragTouchId, SdlInput::framePixelOf(finger_));
    }
    Vec2 next(finger_.x + steering * kSteerShare * width, finger_.y);
    // At the screen's edge the finger is put down again in the middle, as a person's
    // would be; the platform carries on from where it is.
    if (next.x < 0.02f * width || next.x > 0.98f * width) {
        lift();
        finger_ = fieldPoint();
        input_.touchDown(kDragTouchId, SdlInput::framePixelOf(finger_));
        next = Vec2(finger_.x + steering * kSteerShare * width, finger_.y);
    }
    input_.touchMove(kDragTouchId, SdlInput::framePixelOf(next));
    finger_ = next;
}

void GameControls::lift()
{
    if (input_.isTouchDown(kDragTouchId)) input_.touchUp(kDragTouchId, SdlInput::framePixelOf(finger_));
}

void GameControls::tapAt(const Vec2& world)
{
    const Vec2 pixel = SdlInput::framePixelOf(world);
    input_.touchDown(kTapTouchId, pixel);
    input_.touchUp(kTapTouchId, pixel);
}
