/*
 * Sets up the touch claiming and the shared parts that screens are built from, and plays the gem
 * reward. The getters build their node on the first call, add it to this layer and hand back the
 * same pointer afterwards, so a part nobody asks for costs nothing. Their sizes are taken from the
 * layer at that moment, so the layer must have its final size before the first call. Asking for
 * the container's size creates the container, and the back button, point conversion and reward all
 * rely on that.
 */
#include "game/screens/game_layer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "engine/action/actions.h"
#include "engine/base/random.h"
#include "engine/base/ref_ptr.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener_touch.h"
#include "engine/scene/director.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "game/app/game.h"
#include "game/gameplay/saturating_add.h"
#include "game/screens/coins_ammount_sprite.h"
#include "game/screens/hud_layer.h"
#include "game/ui/sp_button.h"

namespace {

// Height over width of the box every screen is laid out in.
constexpr float kContainerAspect = 1.77f;

}  // namespace

GameLayer* GameLayer::create()
{
    // This builds a plain base layer, so a subclass needs its own create(). Until autorelease()
    // runs nobody else owns the object, which is why a failed init() must delete it here.
    auto* layer = new GameLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool GameLayer::init()
{
    if (!engine::Layer::init()) return false;
    touchBlock = true;
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // The lambdas call virtual methods, so a subclass changes touch handling by overriding them
    // and needs no listener of its own.
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) {
        return onTouchBegan(touch, event);
    };
    listener->onTouchMoved = [this](engine::Touch* touch, engine::Event* event) {
        onTouchMoved(touch, event);
    };
    listener->onTouchEnded = [this](engine::Touch* touch, engine::Event* event) {
        onTouchEnded(touch, event);
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

void GameLayer::animateOnEnter() {}

void GameLayer::animateOnExit(const std::function<void()>& /*callback*/) {}

bool GameLayer::onTouchBegan(engine::Touch* /*touch*/, engine::Event* /*event*/)
{
    return touchBlock;
}

void GameLayer::onTouchMoved(engine::Touch* /*touch*/, engine::Event* /*event*/) {}

void GameLayer::onTouchEnded(engine::Touch* /*touch*/, engine::Event* /*event*/) {}

engine::Sprite* GameLayer::getBg()
{
    if (!bg) {
        const engine::Size s = layerSize();
        bg = engine::Sprite::create();
        bg->setTextureRect(engine::Rect(0.f, 0.f, s.width, s.height));
        bg->setPosition(s.width * 0.5f, s.height * 0.5f);
        addChild(bg, 0);
    }
    return bg;
}

engine::Sprite* GameLayer::getContainer()
{
    if (!container) {
        const engine::Size s = layerSize();
        engine::Size box(s.width, kContainerAspect * s.width);
        // When full width would be too tall, height decides instead. A 1536 x 2048 layer would
        // need 2718.7 in height, so the box becomes 1152 x 2048; a 1080 x 1920 layer keeps its
        // width and gets 1080 x 1911.6.
        if (box.height > s.height) box = engine::Size(0.5625f * s.height, s.height);
        container = engine::Sprite::create();
        container->setTextureRect(engine::Rect(0.f, 0.f, box.width, box.height));
        container->setColor(engine::Color3B::WHITE);
        container->setOpacity(0);
        container->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        container->setPosition(s.width * 0.5f, s.height * 0.5f);
        addChild(container, 1);
    }
    return container;
}

engine::Size GameLayer::containerSize()
{
    return getContainer()->getContentSize();
}

engine::Vec2 GameLayer::ContainerPoint(const engine::Vec2& point)
{
    const engine::Size s = layerSize();
    const engine::Size c = containerSize();
    // Adds the margin beside or below the centred box. With a 1536 x 2048 layer and an 1152 x 2048
    // box, (100, 50) becomes (292, 50).
    return engine::Vec2(s.width * 0.5f - c.width * 0.5f + point.x,
                        s.height * 0.5f - c.height * 0.5f + point.y);
}

engine::Label* GameLayer::getTitleLabel()
{
    if (!titleLabel) {
        const engine::Size s = layerSize();
        titleLabel = engine::Label::createWithTTF("TITLE X", "fonts/Comfortaa-Regular.ttf", 0.03f * s.height);
        titleLabel->setAnchorPoint(engine::Vec2(0.5f, 0.55f));
        titleLabel->setPosition(0.5f * s.width, 0.96f * s.height);
        titleLabel->setColor(engine::Color3B::BLACK);
        titleLabel->setOpacity(255);
        addChild(titleLabel, 2);
    }
    return titleLabel;
}

SPButton* GameLayer::getBackButton()
{
    if (!backButton) {
        const engine::Size s = layerSize();
        const float cw = containerSize().width;
        backButton = SPButton::createWithImage("shop/back.png");
        const float imageWidth = backButton->getContentSize().width;
        // An image without width keeps its scale, which avoids a division by zero.
        if (imageWidth > 0.f) backButton->setScale(0.035f * cw / imageWidth);
        backButton->setPosition(0.05f * s.width + imageWidth * 0.5f, 0.97f * s.height);
        backButton->setTouchAreaScale(4.5f);
        addChild(backButton, 2);
    }
    return backButton;
}

void GameLayer::animate_coins_reward(int count, HudLayer* hud)
{
    // The reward is the player's before anything flies: a burst cut short by the
    // scene going away loses nothing.
    const int before = Game::getCoins();
    Game::addCoins(count);
    if (count <= 0 || !hud) {
        // A value of 0 makes the HUD show the stored balance.
        if (hud) hud->refresh_coins(0.f, 0);
        return;
    }

    const engine::Size s = layerSize();
    const float cw = containerSize().width;
    engine::Vec2 target(s.width * 0.5f, s.height);
    if (CoinsAmmountSprite* counter = hud->getCoinsSprite()) {
        engine::Sprite* gem = counter->getCoinSprite();
        // The counter's gem lives in another node's coordinates, while the flying gems are
        // children of this layer, so the point goes through world space.
        const engine::Vec2 world = gem->getParent()->convertToWorldSpace(gem->getPosition());
        target = convertToNodeSpace(world + engine::Vec2(gem->getBoundingBox().size.width * 0.5f, 0.f));
    }

    struct Tally {
        int shown = 0;
        int arrived = 0;
    };
    // Every flight's callback holds a copy of the lambda, so the tally is shared between them and
    // outlives this function. The HUD reference likewise keeps the HUD alive until the callbacks
    // are gone.
    auto tally = std::make_shared<Tally>();
    tally->shown = before;
    engine::RefPtr<HudLayer> keepHud(hud);
    const auto arrive = [tally, keepHud, count]() {
        ++tally->arrived;
        // From 100 with three gems the counter shows 101, 102 and then the stored balance, which
        // also picks up any change made during the flight.
        if (tally->arrived == count) {
            keepHud->refresh_coins(0.f, 0);
            return;
        }
        tally->shown = saturating_add(tally->shown, 1);
        keepHud->refresh_coins(0.f, tally->shown);
    };

    for (int i = 0; i < count; ++i) {
        engine::Sprite* gem = engine::Sprite::create("gem_big.png");
        gem->setOpacity(0);
        gem->setColor(engine::Color3B(20, 20, 20));
        const float r = engine::random::real(0.01f, 0.4f) * cw;
        const float a = static_cast<float>(engine::random::range(0, 360)) * std::numbers::pi_v<float> / 180.f;
        gem->setPosition(r * std::sin(a) + s.width * 0.5f, r * std::cos(a) + s.height * 0.5f);
        // At least 1, because both scales divide by it.
        const float imageWidth = std::max(gem->getContentSize().width, 1.f);
        gem->setScale(cw * engine::random::real(0.15f, 0.2f) / imageWidth);
        addChild(gem, 999);

        const float d = engine::random::real(0.5f, 1.2f);
        const float fadeTime = engine::random::real(0.1f, 0.3f);
        const float tintTime = engine::random::real(0.1f, 0.3f);
        // Fade and tint take at most 0.3 seconds and the move at least 0.5, so the spawn ends with
        // the move and the arrival is counted when the gem reaches the target.
        auto* flight = engine::Spawn::create(
            engine::EaseInOut::create(engine::ScaleTo::create(d * 0.5f, 0.085f * cw / imageWidth), 1.75f),
            engine::EaseIn::create(engine::MoveTo::create(d, target), 2.3f),
            engine::FadeTo::create(fadeTime, 255), engine::TintTo::create(tintTime, 255, 255, 255), nullptr);
        gem->runAction(engine::Sequence::create(flight, engine::CallFunc::create(arrive),
                                                engine::RemoveSelf::create(), nullptr));
    }
}
