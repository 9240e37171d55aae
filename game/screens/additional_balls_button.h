#pragma once

#include "game/ui/sp_button.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

// The HUD's offer of extra balls for a rewarded video. It stays hidden until the
// network and a ready video both say yes, then pops up once and keeps pulsing;
// its owner binds the action.
class AdditionalBallsButton : public SPButton {
public:
    // How many balls the video pays, as the label shows it.
    static constexpr int kExtraBalls = 10;
    static constexpr int STATE_SHOWN = 1;
    static constexpr int STATE_HIDDEN = 2;

    static AdditionalBallsButton* createWithSize(const engine::Size& size);

    // Builds the picture and label, hides the button and starts the availability check.
    void prepare();
    // The availability check, every half second.
    void update(float dt) override;
    // Stops the check; the button keeps the state it has.
    void disable_update();

    void onEnter() override;
    void onExit() override;

    int getState() const { return state; }
    engine::Sprite* getImage() const { return image; }
    engine::Label* getAmountLabel() const { return amountLabel; }

protected:
    AdditionalBallsButton() = default;

private:
    void show();

    int state = STATE_HIDDEN;
    engine::Sprite* image = nullptr;
    engine::Label* amountLabel = nullptr;
};
