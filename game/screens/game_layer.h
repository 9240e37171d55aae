#pragma once

#include <functional>

#include "engine/base/geometry.h"
#include "engine/scene/layer.h"

namespace engine {
class Event;
class Label;
class Sprite;
class Touch;
}  // namespace engine

class HudLayer;
class SPButton;

// The base of every full-screen layer: the main scene's own layer, the HUD, the
// loading screen and each overlay. It swallows every touch that reaches it while
// touch blocking is on, so nothing beneath an overlay reacts, and builds on
// request the pieces most screens share: the 9:16 box layouts are measured
// against, a backdrop, a title and a back button.
class GameLayer : public engine::Layer {
public:
    static GameLayer* create();

    bool init() override;

    // Run after an overlay is added; the base has nothing to animate.
    virtual void animateOnEnter();
    // Run when an overlay is dismissed. Overlays play their way out and then call
    // `callback`, which removes them; the base does nothing and never calls it.
    virtual void animateOnExit(const std::function<void()>& callback);
    virtual bool getTouchBlock() const { return touchBlock; }
    // Overlays clear it as they leave, so the screen beneath is usable at once.
    virtual void setTouchBlock(bool value) { touchBlock = value; }

    // Claims the touch (and so swallows it) while touch blocking is on.
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);

    // A white rectangle over the whole layer at z 0, for subclasses to colour and fade.
    engine::Sprite* getBg();
    // The largest box of about 9:16 that fits the layer, centred, invisible, at z 1.
    engine::Sprite* getContainer();
    // A point of the container (origin at its lower-left corner) in layer coordinates.
    engine::Vec2 ContainerPoint(const engine::Vec2& point);
    // The screen's title at the top, black; every screen sets its own text.
    engine::Label* getTitleLabel();
    // The back arrow at the top left; its owner binds the action.
    SPButton* getBackButton();

    // A reward of `count` gems: the balance is credited at once, then the gems fly
    // from around the middle of this layer into the HUD's gem counter, which counts
    // up one gem per arrival from the old balance and ends on the stored one.
    void animate_coins_reward(int count, HudLayer* hud);

protected:
    GameLayer() = default;

    // The layer's size (w x h) and the container's (cw x ch), which every layout uses.
    engine::Size layerSize() const { return getContentSize(); }
    engine::Size containerSize();

private:
    SPButton* backButton = nullptr;
    engine::Label* titleLabel = nullptr;
    engine::Sprite* container = nullptr;
    engine::Sprite* bg = nullptr;
    bool touchBlock = false;
};
