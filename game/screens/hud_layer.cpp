/*
 * Lays out the menu and the in-game display as one layer and then switches between their looks.
 * init() builds the pieces once, and the shop button has to exist before its pulse is first
 * decided. Later calls from the owner only change opacity, visibility, activity and running
 * actions, except that the extra-balls button is removed for good. That button and the logo may be
 * null, and the gem counter is handed in from outside, so code that uses them checks first. Stored
 * values such as the best score and the balance are read through Game when needed.
 */
#include "game/screens/hud_layer.h"

#include <string>

#include "engine/action/actions.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "engine/skeleton/skeleton_animation.h"
#include "game/app/game.h"
#include "game/app/space_director.h"
#include "game/screens/additional_balls_button.h"
#include "game/shop/shop.h"
#include "game/shop/shop_manager.h"
#include "game/ui/sp_button.h"

namespace {

const engine::Color3B kGold(254, 221, 51);
const engine::Color3B kHintGrey(123, 123, 123);
const engine::Color3B kShopPink(250, 48, 89);
constexpr float kFade = 0.15f;

// Fades the node out and then hides it, after stopping what it was doing.
engine::Action* fadeAway(float duration)
{
    // This only builds the action. A node that is already animating has to be stopped by the
    // caller, as animate_onGameStart() does for the shop label and icon. After the Hide step,
    // raising the opacity alone does not bring the node back; it also needs setVisible(true).
    return engine::Sequence::create(engine::FadeTo::create(duration, 0), engine::Hide::create(), nullptr);
}

}  // namespace

HudLayer* HudLayer::create()
{
    auto* layer = new HudLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool HudLayer::init()
{
    if (!GameLayer::init()) return false;
    buildLabels();
    buildFinger();
    buildShopButton();
    buildLogo();

    if (Game::getScore(0) > 0) {
        const engine::Size s = layerSize();
        const engine::Size c = containerSize();
        additionalBallsButton =
            AdditionalBallsButton::createWithSize(engine::Size(0.2f * c.width, 0.2f * c.width));
        // Uses the same height as the shop button in buildShopButton(), so the two stay level only
        // if both are changed together.
        additionalBallsButton->setPosition(0.5f * s.width, 0.5f * s.height - 0.06f * c.height);
        additionalBallsButton->setTouchAreaScale(1.5f);
        addChild(additionalBallsButton);
    }

    refresh_shop_button_state();
    return true;
}

void HudLayer::buildLabels()
{
    const engine::Size s = layerSize();
    const engine::Size c = containerSize();
    // Best score and live score share this spot, and opacity decides which is seen: the best in
    // the menu, the score during play.
    const engine::Vec2 scoreSpot(0.5f * s.width + 0.22f * c.width, 0.5f * s.height + 0.3f * c.height);

    const int best = Game::getScore(0);
    bestLabel = engine::Label::createWithTTF("BEST: " + std::to_string(best), "fonts/Comfortaa-Light.ttf",
                                             0.035f * s.height);
    bestLabel->setPosition(scoreSpot);
    bestLabel->setColor(kGold);
    // Without a best score the label still exists, only transparent, because other methods use it
    // without a null check.
    if (best == 0) bestLabel->setOpacity(0);
    addChild(bestLabel);

    scoreLabel = engine::Label::createWithTTF("0", "fonts/Comfortaa-Regular.ttf", 0.05f * s.height);
    scoreLabel->setPosition(scoreSpot);
    scoreLabel->setColor(engine::Color3B::WHITE);
    scoreLabel->setOpacity(0);
    addChild(scoreLabel);

    pauseButton = SPButton::createWithImage("pause/button_pause.png");
    const float pauseHeight = pauseButton->getContentSize().height;
    // The picture's height is scaled to a fraction of the container's width: with a width of 900
    // the button is 58.5 high.
    if (pauseHeight > 0.f) pauseButton->setScale(0.065f * c.width / pauseHeight);
    pauseButton->setPosition(0.5f * s.width - 0.4f * c.width, 0.97f * s.height);
    pauseButton->setTouchAreaScale(3.5f);
    // Two things keep the button out of the menu, its inactive state and its transparent content
    // sprite, and animate_onGameStart() has to undo both.
    pauseButton->setActive(false);
    pauseButton->getContentSprite()->setOpacity(0);
    addChild(pauseButton);

    hintLabel = engine::Label::createWithTTF("DRAG TO MOVE", "fonts/Comfortaa-Bold.ttf", 0.0225f * s.height);
    hintLabel->setPosition(0.5f * s.width, 0.5f * s.height - 0.325f * c.height);
    hintLabel->setColor(kHintGrey);
    addChild(hintLabel);
}

void HudLayer::buildFinger()
{
    const engine::Size s = layerSize();
    const engine::Size c = containerSize();
    finger = engine::Sprite::create("finger_icon.png");
    const float width = finger->getContentSize().width;
    if (width > 0.f) finger->setScale(0.2f * c.width / width);
    const float y = 0.5f * s.height - 0.245f * c.height;
    const float left = 0.5f * s.width - 0.05f * c.width;
    const float right = 0.5f * s.width + 0.05f * c.width;
    finger->setPosition(left, y);
    finger->setColor(kHintGrey);
    // One cycle runs right and back in 1.6 seconds and ends where it began, so the repeat shows no
    // jump. The targets are absolute points, so moving the finger from elsewhere would be
    // overridden by the next step.
    finger->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::EaseInOut::create(engine::MoveTo::create(0.8f, engine::Vec2(right, y)), 2.2f),
        engine::EaseInOut::create(engine::MoveTo::create(0.8f, engine::Vec2(left, y)), 2.2f), nullptr)));
    addChild(finger);
}

void HudLayer::buildShopButton()
{
    const engine::Size s = layerSize();
    const engine::Size c = containerSize();
    shopButton = SPButton::createWithImage("customize_button/btn.png");
    const engine::Size picture = shopButton->getContentSize();
    if (picture.height > 0.f) shopButton->setScale(0.1f * c.height / picture.height);
    // Its left edge on the container's.
    const float scaledWidth = shopButton->getBoundingBox().size.width;
    // The width is measured after scaling. With a layer 1000 wide, a container of 900 and a button
    // of 200, x is 500 - 450 + 100 = 150, which puts the left edge at 50, where the container
    // begins.
    shopButton->setPosition(0.5f * s.width - 0.5f * c.width + 0.5f * scaledWidth,
                            0.5f * s.height - 0.06f * c.height);
    shopButton->setTouchAreaScale(1.25f);

    // Anchored on its left edge, the press and the pulse grow to the right.
    engine::Sprite* content = shopButton->getContentSprite();
    const engine::Size area = content->getContentSize();
    content->setAnchorPoint(engine::Vec2(0.f, 0.5f));
    // Moving the anchor from the centre to the left edge would by itself shift the picture right
    // by half its width; this takes the shift back.
    content->setPositionX(content->getPositionX() - 0.5f * area.width);
    content->setColor(kShopPink);

    shopLabel =
        engine::Label::createWithTTF("CUSTOMIZE", "fonts/Comfortaa-Bold.ttf", 0.175f * picture.height);
    // Label and icon are children of the content sprite, so they are placed and sized in its
    // unscaled units and follow its pulse.
    shopLabel->setPosition(0.45f * area.width, 0.275f * area.height);
    shopLabel->setColor(engine::Color3B::WHITE);
    content->addChild(shopLabel);

    shopIcon = engine::Sprite::create("customize_button/icn.png");
    shopIcon->setPosition(0.425f * area.width, 0.65f * area.height);
    shopIcon->setColor(engine::Color3B::WHITE);
    const float iconWidth = shopIcon->getContentSize().width;
    if (iconWidth > 0.f) shopIcon->setScale(0.35f * area.width / iconWidth);
    content->addChild(shopIcon);

    addChild(shopButton);
}

void HudLayer::buildLogo()
{
    const engine::Size s = layerSize();
    const engine::Size c = containerSize();
    logo = SpaceDirector::getInstance()->get_spine_skeleton_animation("spine/logo/", "logo", true, true);
    if (!logo) return;
    logo->clearTracks();
    logo->setToSetupPose();
    const float width = logo->getBoundingBox().size.width;
    if (width > 0.f) logo->setScale(0.5f * c.width / width);
    logo->setPosition(0.5f * s.width, 0.65f * s.height);
    logo->setTimeScale(0.9f);
    addChild(logo, 99);

    const std::shared_ptr<Game> game = Game::getInstance();
    // The flag lives in the shared Game object, so it outlasts this layer and a HUD built later
    // goes straight to the idle loop.
    if (game->getDidSeeLogoAnimationStart()) {
        logo->setAnimation(0, "idle", true);
    } else {
        // The first HUD of the process waits for the loading screen to hand over.
        game->setDidSeeLogoAnimationStart(true);
        // No animation is set in this case: the logo waits unseen in its setup pose until
        // animate_logo_from_start() shows it and plays the opening.
        logo->setOpacity(0);
    }
}

bool HudLayer::onTouchBegan(engine::Touch* /*touch*/, engine::Event* /*event*/)
{
    return false;
}

void HudLayer::animate_logo_from_start()
{
    if (!logo) return;
    logo->setOpacity(255);
    engine::SkeletonAnimation* node = logo;
    logo->setCompleteListener([node](const engine::TrackEntry& entry) {
        // A looping animation also reports completion after each round, so the name check keeps
        // the idle loop from being restarted every time.
        if (entry.track == 0 && entry.getAnimationName() == "start") node->setAnimation(0, "idle", true);
    });
    logo->setAnimation(0, "start", false);
}

// Changes the look at once, without fades. The pause button, the hint and the finger are left as
// they are; animate_onGameStart() is what activates the pause button.
void HudLayer::prepare_ui_loadGame()
{
    if (logo) logo->setVisible(false);
    bestLabel->setVisible(false);
    scoreLabel->setOpacity(255);
    scoreLabel->setVisible(true);
    if (additionalBallsButton) {
        // The button is hidden here but not removed, so its updating is switched off separately,
        // and the getter still returns it until remove_additional_balls_button() runs.
        additionalBallsButton->disable_update();
        additionalBallsButton->setVisible(false);
        additionalBallsButton->setActive(false);
    }
    shopButton->setActive(false);
    shopButton->setVisible(false);
}

void HudLayer::animate_onGameStart()
{
    scoreLabel->runAction(engine::FadeTo::create(kFade, 255));
    bestLabel->runAction(engine::FadeTo::create(kFade, 0));

    pauseButton->setActive(true);
    pauseButton->getContentSprite()->runAction(engine::FadeTo::create(kFade, 255));

    if (logo)
        logo->runAction(
            engine::Sequence::create(engine::FadeTo::create(0.075f, 0), engine::Hide::create(), nullptr));

    shopButton->setActive(false);
    shopButton->getContentSprite()->runAction(fadeAway(kFade));
    for (engine::Node* node : {static_cast<engine::Node*>(shopLabel), static_cast<engine::Node*>(shopIcon)}) {
        node->stopAllActions();
        node->runAction(fadeAway(kFade));
    }

    // A stored best of 10 or less keeps the drag hint on screen after the start, until
    // hide_finger() is called from outside; from 11 on it goes at once.
    if (Game::getScore(0) > 10) hide_finger();

    remove_additional_balls_button();
}

void HudLayer::remove_additional_balls_button()
{
    if (!additionalBallsButton) return;
    additionalBallsButton->removeFromParent();
    // Removal can free the button, so the pointer is cleared with it. That also makes a second
    // call harmless.
    additionalBallsButton = nullptr;
}

void HudLayer::animate_onGameEnd()
{
    scoreLabel->runAction(engine::FadeTo::create(kFade, 0));
    pauseButton->setActive(false);
    // The button vanishes at once while the score fades. animate_onGameStart() does not make it
    // visible again, so this layer serves a single game.
    pauseButton->setVisible(false);
}

void HudLayer::hide_finger()
{
    if (fingerHidden) return;
    fingerHidden = true;
    hintLabel->stopAllActions();
    hintLabel->runAction(engine::FadeTo::create(kFade, 0));
    // The swing goes on unseen; only the look changes.
    finger->runAction(engine::FadeTo::create(kFade, 0));
}

// With a delay, the call schedules itself again with delay 0 on this layer. The value is captured
// now, but a value below 1 is resolved only when the wait is over: refresh_coins(0.5f, 0) shows
// the balance as it stands half a second later.
void HudLayer::refresh_coins(float delay, int value)
{
    if (delay > 0.f) {
        // Each call waits on its own, as the player's taps may come quicker than the delay.
        auto* later = engine::Sequence::create(
            engine::DelayTime::create(delay),
            engine::CallFunc::create([this, value]() { refresh_coins(0.f, value); }), nullptr);
        runAction(later);
        return;
    }
    if (value < 1) value = Game::getCoins();
    if (!coinsSprite) return;
    coinsSprite->setCoins(value, false);
    const float w = layerSize().width;
    // Placed after the new amount is set, so a change in the counter's width is taken into
    // account. On a layer 1000 wide a counter of 120 is centred at 1000 - 50 - 60 = 890, and its
    // right edge is at 950.
    coinsSprite->setPositionX(w - 0.05f * w - coinsSprite->getContentSize().width * 0.5f);
}

void HudLayer::refresh_shop_button_state()
{
    engine::Sprite* content = shopButton->getContentSprite();
    const int coins = Game::getCoins();
    const bool anyLocked = !ShopManager::getInstance()->get_items_locked(SHOP_CATEGORY_ALL, -1).empty();
    // A balance exactly equal to the price is enough for the pulse.
    if (!anyLocked || coins < Shop::ITEM_PRICE) {
        content->stopActionByTag(kShopPulseTag);
        // The pulse may be stopped in mid-beat, so the scale is put back by hand.
        content->setScale(1.f);
        return;
    }
    // A pulse already running is left alone; starting another would have two actions setting the
    // same scale.
    if (content->getActionByTag(kShopPulseTag)) return;
    auto* pulseOnce = engine::Sequence::create(
        engine::EaseInOut::create(engine::ScaleTo::create(0.15f, 1.065f), 2.2f),
        engine::EaseInOut::create(engine::ScaleTo::create(0.15f, 1.f), 2.2f), nullptr);
    // An action object keeps its own progress, so the second beat has to be a clone. Two beats of
    // 0.3 seconds and the pause make a cycle of 0.95 seconds.
    auto* invitation = engine::RepeatForever::create(
        engine::Sequence::create(pulseOnce, pulseOnce->clone(), engine::DelayTime::create(0.35f), nullptr));
    invitation->setTag(kShopPulseTag);
    content->runAction(invitation);
}
