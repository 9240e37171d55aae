/*
 * Draws one skin's cell from three pieces of state: the item, whether it is owned and whether it
 * is in use. The setters mostly just store their value, so updateContent has to follow for a
 * change to show. It creates the sprites the first time, swaps pictures when the skin has changed,
 * and then shows or hides each part. The ball's actions carry tags, by which a later update can
 * tell that the orbit is running or stop it.
 */
#include "game/shop/shop_layer_cell.h"

#include "engine/action/actions.h"
#include "engine/scene/label.h"
#include "game/app/game.h"
#include "game/screens/coins_ammount_sprite.h"
#include "game/shop/shop_ball.h"

using engine::Vec2;

namespace {

const engine::Color3B kSelectedFrame(254, 222, 50);
constexpr const char* kNameFont = "fonts/Comfortaa-Regular.ttf";
constexpr float kBallEase = 0.9f;

// Scales a picture so that it is `width` points wide.
void fitWidth(engine::Sprite* sprite, float width)
{
    const float imageWidth = sprite->getContentSize().width;
    if (imageWidth > 0.f) sprite->setScale(width / imageWidth);
}

// The default also serves SHOP_ITEM_NONE, for a cell built before it has an item.
const char* lockPicture(SHOP_ITEM id)
{
    switch (id) {
        case SHOP_ITEM_HEARTY:
            return "shop/fb_icon.png";
        case SHOP_ITEM_SHUTTER:
            return "shop/instagram_icon.png";
        default:
            return "shop/locked.png";
    }
}

// Names the same two skins as lockPicture and as the shop layer's touch handling; the three have
// to agree, or a cell would show one way of unlocking and do another.
bool isSocialSkin(SHOP_ITEM id)
{
    return id == SHOP_ITEM_HEARTY || id == SHOP_ITEM_SHUTTER;
}

}  // namespace

ShopLayerCell* ShopLayerCell::create()
{
    auto* cell = new ShopLayerCell();
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

void ShopLayerCell::setItem(ShopItem* value)
{
    item = value;
}

// The last two arguments are ignored. Selecting replays the check mark's pop-in if the mark has
// been built; deselecting only stores the flag, and updateContent hides the mark.
void ShopLayerCell::setSelected(bool value, bool /*animated*/, const std::function<void()>& /*callback*/)
{
    selected = value;
    if (!selected || !checkMark) return;
    // A pop-in still running would go on setting the scale against the new one.
    checkMark->stopAllActions();
    const float imageWidth = checkMark->getContentSize().width;
    // The final scale is worked out afresh rather than read from the sprite, which may be halfway
    // through a pop-in. In a cell 100 wide, a mark 50 wide ends at 0.25 * 100 / 50 = 0.5.
    const float scale = imageWidth > 0.f ? 0.25f * getContentSize().width / imageWidth : 1.f;
    checkMark->setScale(0.f);
    checkMark->runAction(engine::EaseElasticOut::create(engine::ScaleTo::create(0.4f, scale), 1.3f));
}

// Runs once, from the first updateContent. Positions are fractions of the cell's size at that
// moment and are not worked out again, so the cell needs its size before then.
void ShopLayerCell::build()
{
    const float cw = getContentSize().width, ch = getContentSize().height;
    frame = engine::Sprite::create("shop/field.png");
    fitWidth(frame, 0.9f * cw);
    frame->setPosition(0.5f * cw, 0.5f * ch);
    addChild(frame);

    darkBackground = engine::Sprite::create("shop/bg_black.png");
    fitWidth(darkBackground, 0.825f * cw);
    darkBackground->setPosition(0.5f * cw, 0.6f * ch);
    addChild(darkBackground);

    ball = ShopBall::create(item ? item->getImgPath() : Shop::getItemImgPath(SHOP_ITEM_DEFAULT));
    fitWidth(ball, 0.2f * cw);
    ball->setPosition(darkBackground->getPosition());
    addChild(ball);

    nameLabel = engine::Label::createWithTTF("", kNameFont, 0.1f * ch);
    nameLabel->setColor(engine::Color3B::BLACK);
    nameLabel->setPosition(0.5f * cw, 0.15f * ch);
    addChild(nameLabel);

    lockIcon = engine::Sprite::create(lockPicture(item ? item->getId() : SHOP_ITEM_NONE));
    fitWidth(lockIcon, 0.825f * cw);
    lockIcon->setPosition(0.5f * cw, 0.6f * ch);
    addChild(lockIcon);

    checkMark = engine::Sprite::create("shop/check.png");
    fitWidth(checkMark, 0.25f * cw);
    checkMark->setPosition(0.5f * cw, 0.175f * ch);
    addChild(checkMark);

    // Shares its place with the check mark: the price belongs to a skin not owned, the mark to the
    // one in use.
    priceCounter = CoinsAmmountSprite::createWithHeight(0.15f * ch);
    priceCounter->setAnchorPoint(Vec2(0.5f, 0.5f));
    priceCounter->setPosition(0.5f * cw, 0.175f * ch);
    priceCounter->setLabelOnRight(true);
    priceCounter->getCoinsLabel()->setColor(engine::Color3B::BLACK);
    priceCounter->setCoins(Shop::ITEM_PRICE, false);
    // A tap on the price is a tap on the cell.
    priceCounter->setActive(false);
    addChild(priceCounter);

    // Records whose pictures were just loaded, so the showItem that follows has nothing to do.
    shownItem = item ? item->getId() : SHOP_ITEM_NONE;
}

void ShopLayerCell::showItem()
{
    if (!item || item->getId() == shownItem) return;
    const SHOP_ITEM id = item->getId();
    // A cell handed a different skin takes its pictures, keeping their sizes.
    const float cw = getContentSize().width;
    ball->setTexture(item->getImgPath());
    // The new picture may have another width, so the scale is redone: in a cell 100 wide the ball
    // is 20 wide, which is scale 0.5 for a picture of 40 and 0.25 for one of 80.
    fitWidth(ball, 0.2f * cw);
    lockIcon->setTexture(lockPicture(id));
    fitWidth(lockIcon, 0.825f * cw);
    shownItem = id;
}

// Sends the ball from the centre down and out to the right edge in half a second, then round the
// field in laps of 4 * 0.38 = 1.52 seconds. The colour moves on at each stop: step 2 on reaching
// the edge, 6 after the first lap, and 10 % 7 = 3 after the second.
void ShopLayerCell::startOrbit()
{
    const float cw = getContentSize().width, ch = getContentSize().height;
    const auto moveTo = [cw, ch](float duration, float x, float y) {
        return engine::EaseInOut::create(engine::MoveTo::create(duration, Vec2(x * cw, y * ch)), kBallEase);
    };
    ShopBall* orbiting = ball;
    const auto step = [orbiting] {
        return engine::CallFunc::create([orbiting] { orbiting->color_switch(); });
    };

    ball->setColorStep(0);
    auto* enter = engine::Sequence::create(
        moveTo(0.25f, 0.65f, 0.35f), step(), moveTo(0.25f, 0.825f, 0.6f), step(),
        engine::CallFunc::create([orbiting, moveTo, step] {
            // Runs after startOrbit has returned, which is why the helpers are captured by value.
            // The lap ends at the right edge, where it began, so it repeats without a jump.
            auto* lap = engine::Sequence::create(
                moveTo(0.38f, 0.5f, 0.85f), step(), moveTo(0.38f, 0.175f, 0.6f), step(),
                moveTo(0.38f, 0.5f, 0.35f), step(), moveTo(0.38f, 0.825f, 0.6f), step(), nullptr);
            engine::Action* orbit = engine::RepeatForever::create(lap);
            orbit->setTag(kBallOrbitTag);
            // Started from within the entering sequence, so there is no moment between the two
            // when neither tag is found. An endless action could not be a step of the sequence
            // itself.
            orbiting->runAction(orbit);
        }),
        nullptr);
    enter->setTag(kBallEnterTag);
    ball->runAction(enter);

    // Turns once in three seconds alongside the moves, which change only the position.
    engine::Action* spin = engine::RepeatForever::create(engine::RotateBy::create(3.f, 360.f));
    spin->setTag(kBallSpinTag);
    ball->runAction(spin);
}

void ShopLayerCell::stopOrbit()
{
    // The actions are stopped before the resets, or a running move would carry the ball off again.
    // Calling this on a ball at rest does no harm, as updateContent does for cells not in use.
    ball->stopAllActionsByTag(kBallEnterTag);
    ball->stopAllActionsByTag(kBallOrbitTag);
    ball->stopAllActionsByTag(kBallSpinTag);
    ball->setColorStep(0);
    ball->setPosition(darkBackground->getPosition());
    ball->setRotation(0.f);
}

void ShopLayerCell::updateContent()
{
    SPCollectionViewCell::updateContent();
    setOpacity(100);
    // The frame is the first sprite made, so a null one means the cell has not been built.
    if (!frame) build();
    showItem();

    if (purchased && selected) {
        // Already on its way round: leave it be, so a refresh does not restart the orbit.
        if (!ball->getActionByTag(kBallEnterTag) && !ball->getActionByTag(kBallOrbitTag)) startOrbit();
    } else {
        stopOrbit();
    }

    const SHOP_ITEM id = item ? item->getId() : SHOP_ITEM_NONE;
    // A social skin has no price in gems, so its counter stays hidden even while it is locked.
    priceCounter->setVisible(!purchased && !isSocialSkin(id));
    lockIcon->setVisible(!purchased);
    // The lock and the social icons stand on a veil; the spinning preview would show through it
    // as grey shapes inside the icon, so a cell not owned shows its icon on a clean ground.
    ball->setVisible(purchased);
    checkMark->setVisible(selected);
    // The name gives way to the check mark on the skin in use, since both stand at the foot of the
    // cell.
    nameLabel->setVisible(purchased && !selected);
    nameLabel->setString(item ? Shop::getItemName(id) : "");
    // Overrides the two lines above: a locked SHOP_ITEM_HEARTY shows its icon with "LIKE" where
    // the price would be.
    if (isSocialSkin(id) && !purchased) {
        nameLabel->setVisible(true);
        nameLabel->setString(id == SHOP_ITEM_HEARTY ? "LIKE" : "FOLLOW");
    }
    frame->setColor(selected ? kSelectedFrame : engine::Color3B::WHITE);
}
