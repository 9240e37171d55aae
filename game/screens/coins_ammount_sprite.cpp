/*
 * Shows an amount next to a gem and resizes itself to fit the two. The label and gem are built on
 * first use by their getters, which the other methods go through, while setCoins gives them their
 * places and the node its width. Collecting plays a flash and a pop on the gem, or a bounce of the
 * whole counter. A bubble with the added amount hangs on the gem, is built once and is reused by
 * later calls.
 */
#include "game/screens/coins_ammount_sprite.h"

#include <algorithm>
#include <string>

#include "engine/action/actions.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"

namespace {

constexpr const char* kNumberFont = "fonts/Comfortaa-Regular.ttf";
// Lets a new bubble animation stop the previous one without ending other actions on the holder.
constexpr int kBubbleTag = 1;

}  // namespace

// Starts as a square of the given height; the first setCoins replaces this with the width the text
// and gem need.
CoinsAmmountSprite* CoinsAmmountSprite::createWithHeight(float height)
{
    auto* counter = new CoinsAmmountSprite();
    if (!counter->initWithButtonSize(engine::Size(height, height))) {
        delete counter;
        return nullptr;
    }
    counter->getContentSprite()->setOpacity(0);
    counter->autorelease();
    return counter;
}

// The gem is scaled to nine tenths of the coin height: an image 100 high with a coin height of 50
// gets 0.45. It has no position of its own until setCoins lays it out.
engine::Sprite* CoinsAmmountSprite::getCoinSprite()
{
    if (!coinSprite) {
        coinSprite = engine::Sprite::create("shop/gem_pink.png");
        const float imageHeight = coinSprite->getContentSize().height;
        if (imageHeight > 0.f) coinSprite->setScale(0.9f * getCoinHeight() / imageHeight);
        coinSprite->setAnchorPoint(engine::Vec2(1.f, 0.5f));
        getContentSprite()->addChild(coinSprite, 2);
    }
    return coinSprite;
}

// The font size is taken from the node's height at the first call and is not recalculated later.
engine::Label* CoinsAmmountSprite::getCoinsLabel()
{
    if (!coinsLabel) {
        coinsLabel = engine::Label::createWithTTF("0", kNumberFont, 0.7f * getContentSize().height);
        coinsLabel->setAnchorPoint(engine::Vec2(0.f, 0.5f));
        coinsLabel->setColor(engine::Color3B::WHITE);
        getContentSprite()->addChild(coinsLabel, 2);
    }
    return coinsLabel;
}

// The text must be set before the width is measured. A label 60 wide, a gem 45 wide and a height
// of 50 give 60 + 45 + 12.5 = 117.5, where the quarter height is the gap between them.
void CoinsAmmountSprite::setCoins(int amount, bool animate)
{
    engine::Label* label = getCoinsLabel();
    engine::Sprite* gem = getCoinSprite();
    label->setString(prefix + std::to_string(amount));

    const float height = getCoinHeight();
    const float width =
        label->getBoundingBox().size.width + gem->getBoundingBox().size.width + 0.25f * height;
    const engine::Rect rect(0.f, 0.f, width, height);
    setTextureRect(rect);
    engine::Sprite* content = getContentSprite();
    content->setTextureRect(rect);
    // The content sprite is resized along with the node, so it has to be centred again each time.
    content->setPosition(width * 0.5f, height * 0.5f);

    // Each item is anchored at its outer edge and placed on x = 0 or x = width, so a longer number
    // grows towards the gap instead of past the border.
    if (labelOnRight) {
        gem->setAnchorPoint(engine::Vec2(0.f, 0.515f));
        gem->setPosition(width * 0.5f - width * 0.5f, height * 0.5f);
        label->setAnchorPoint(engine::Vec2(1.f, 0.5f));
        label->setPosition(width * 0.5f + width * 0.5f, height * 0.39f);
    } else {
        gem->setAnchorPoint(engine::Vec2(1.f, 0.515f));
        gem->setPosition(width * 0.5f + width * 0.5f, height * 0.5f);
        label->setAnchorPoint(engine::Vec2(0.f, 0.5f));
        label->setPosition(width * 0.5f - width * 0.5f, height * 0.39f);
    }
    if (animate) animateCoinsCollect();
}

// The flash is added on layer 1, under the gem and label on layer 2, and removes itself when its
// 0.2 s are over.
void CoinsAmmountSprite::animateCoinsCollect()
{
    engine::Sprite* gem = getCoinSprite();
    const float height = getCoinHeight();

    engine::Sprite* flash = engine::Sprite::create("coins/coin_blur.png");
    flash->setPosition(gem->getPosition());
    flash->setScale(0.f);
    flash->setOpacity(0);
    getContentSprite()->addChild(flash, 1);
    // At least 1, so that an image without height cannot cause a division by zero. For a gem 45
    // high and a flash image 90 high, the scale is 45 * 2.5 / 90 = 1.25.
    const float flashHeight = std::max(flash->getContentSize().height, 1.f);
    const float flashScale = gem->getBoundingBox().size.height * 2.5f / flashHeight;
    flash->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::FadeTo::create(0.05f, 255), engine::ScaleTo::create(0.05f, flashScale),
                              nullptr),
        engine::Spawn::create(engine::FadeTo::create(0.15f, 0), engine::ScaleTo::create(0.15f, 0.f), nullptr),
        engine::RemoveSelf::create(), nullptr));

    const float imageHeight = gem->getContentSize().height;
    if (imageHeight <= 0.f) return;
    const float full = height / imageHeight;
    // Stopping and resetting the scale first keeps quick repeated collects from starting at a
    // half-grown size. It also ends a fade still running on the gem.
    gem->stopAllActions();
    gem->setScale(full);
    gem->runAction(engine::Sequence::create(engine::ScaleTo::create(0.05f, 1.2f * full),
                                            engine::ScaleTo::create(0.15f, full), nullptr));
}

// Bounces the whole counter, not only the gem. Each call jumps back to 1.2 and stops every action
// on this node, so repeated collects restart the bounce instead of adding to it.
void CoinsAmmountSprite::animate_on_collect()
{
    setScale(1.2f);
    stopAllActions();
    runAction(engine::EaseElasticOut::create(engine::ScaleTo::create(0.3f, 1.f), 0.4f));
}

// Shows "+amount" in a bubble beside the gem. bubbleReady is false from the call until the bubble
// has shrunk away. If another call comes before that, the old sequence is stopped along with its
// final callback, so only the latest bubble sets the flag.
void CoinsAmmountSprite::animate_increaseBubble(int amount, float delay, float hold)
{
    bubbleReady = false;
    engine::Sprite* gem = getCoinSprite();
    // Measured in the gem's unscaled units because the holder is its child, so the bubble follows
    // the gem's scale. A gem image 100 high gives a holder 75 high and about 80.7 wide.
    const float e = gem->getContentSize().height * 0.75f;

    if (!bubbleHolder) {
        bubbleHolder = engine::Node::create();
        bubbleHolder->setContentSize(engine::Size(e * 1.0759f, e));
        bubbleHolder->setAnchorPoint(engine::Vec2(1.f, 0.5f));
        gem->addChild(bubbleHolder);

        const engine::Size holder = bubbleHolder->getContentSize();
        bubbleSprite = engine::Sprite::create("coins/bubble.png");
        const float bubbleHeight = bubbleSprite->getContentSize().height;
        if (bubbleHeight > 0.f) bubbleSprite->setScale(e / bubbleHeight);
        bubbleSprite->setPosition(holder.width * 0.5f, holder.height * 0.5f);
        bubbleHolder->addChild(bubbleSprite);

        bubbleLabel = engine::Label::createWithTTF("0", kNumberFont,
                                                   0.75f * bubbleSprite->getBoundingBox().size.height);
        bubbleLabel->setPosition(holder.width * 0.45f, holder.height * 0.5f);
        bubbleLabel->setColor(engine::Color3B::BLACK);
        bubbleHolder->addChild(bubbleLabel);
    }

    // Set on every call, since setCoins may have moved the gem since the last bubble.
    bubbleHolder->setPosition(gem->getPositionX() - 2.f * gem->getBoundingBox().size.width,
                              gem->getContentSize().height * 0.5f);
    bubbleHolder->stopActionByTag(kBubbleTag);
    bubbleLabel->stopAllActions();
    bubbleLabel->setString("+" + std::to_string(amount));
    bubbleHolder->setScale(0.f);

    // With a delay of 1 and a hold of 2, the bubble grows from 1 to 1.25 s, stays until 3.25 s and
    // is gone at 3.5 s, when bubbleReady turns true.
    engine::Action* grow =
        engine::Sequence::create(engine::DelayTime::create(delay),
                                 engine::EaseElasticOut::create(engine::ScaleTo::create(0.25f, 1.f), 3.5f),
                                 engine::DelayTime::create(hold),
                                 engine::EaseElasticInOut::create(engine::ScaleTo::create(0.25f, 0.f), 3.5f),
                                 engine::CallFunc::create([this]() { bubbleReady = true; }), nullptr);
    grow->setTag(kBubbleTag);
    bubbleHolder->runAction(grow);

    // The text fades through its own action on the label, separate from the holder's tagged one,
    // which is why the label's actions are stopped separately above.
    bubbleLabel->setOpacity(0);
    bubbleLabel->runAction(engine::Sequence::create(engine::FadeTo::create(0.15f, 255),
                                                    engine::DelayTime::create(delay + 2.5f),
                                                    engine::FadeTo::create(0.15f, 0), nullptr));
}

// Label and gem are faded one by one. The fade begins at their current opacity, so nodes that are
// already opaque show no change; they must have been faded out before.
void CoinsAmmountSprite::fade_in(float duration, float delay)
{
    for (engine::Node* node :
         {static_cast<engine::Node*>(getCoinsLabel()), static_cast<engine::Node*>(getCoinSprite())})
        node->runAction(engine::Sequence::create(engine::DelayTime::create(delay),
                                                 engine::FadeTo::create(duration, 255), nullptr));
}

// Only the opacity changes: both nodes stay in place and keep their share of the counter's width,
// ready for fade_in.
void CoinsAmmountSprite::fade_out(float duration, float delay)
{
    for (engine::Node* node :
         {static_cast<engine::Node*>(getCoinsLabel()), static_cast<engine::Node*>(getCoinSprite())})
        node->runAction(engine::Sequence::create(engine::DelayTime::create(delay),
                                                 engine::FadeTo::create(duration, 0), nullptr));
}
