/*
 * Lays out a still splash: a coloured rectangle over the whole layer, and above it a transparent
 * box from SpaceDirector that holds two title pictures. The titles are placed and scaled against
 * the box, not the layer, so they keep their arrangement on screens of other shapes.
 */
#include "game/app/preload_screen.h"

#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener_touch.h"
#include "engine/scene/director.h"
#include "engine/scene/sprite.h"
#include "game/app/space_director.h"

namespace {

constexpr engine::Color3B kSplashRed{213, 1, 1};
constexpr float kTitleWidthShare = 0.65f;

engine::Sprite* plainRectangle(const engine::Size& size)
{
    engine::Sprite* sprite = engine::Sprite::create();
    // With no picture to give it a size, the sprite gets its size from this rectangle.
    sprite->setTextureRect(engine::Rect(engine::Vec2::ZERO, size));
    return sprite;
}

}  // namespace

PreloadScreen* PreloadScreen::create()
{
    auto* screen = new PreloadScreen();
    if (!screen->init()) {
        delete screen;
        return nullptr;
    }
    screen->autorelease();
    return screen;
}

bool PreloadScreen::init()
{
    if (!engine::Layer::init()) return false;

    auto* touches = engine::EventListenerTouchOneByOne::create();
    // Swallowing works only for touches the listener claims, so the callback below returns true
    // for each one.
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);

    const engine::Size size = getContentSize();
    const engine::Vec2 centre(size.width / 2.f, size.height / 2.f);
    engine::Sprite* background = plainRectangle(size);
    background->setColor(kSplashRed);
    background->setPosition(centre);
    addChild(background);

    const engine::Size box = SpaceDirector::getInstance()->getFHDAspectSize();
    titleContainer = plainRectangle(box);
    titleContainer->setPosition(centre);
    // Only the box is see-through: its titles do not take its opacity.
    titleContainer->setOpacity(0);
    addChild(titleContainer);

    struct Title {
        const char* picture;
        float heightShare;
    };
    for (const Title& title : {Title{"splash_quorvel/splash_quorvel_title.png", 0.6f},
                               Title{"splash_quorvel/splash_brenik_title.png", 0.4f}}) {
        engine::Sprite* sprite = engine::Sprite::create(title.picture);
        // A title that cannot be created is left out and the splash still shows.
        if (!sprite) continue;
        const float width = sprite->getContentSize().width;
        // Titles keep their proportions and fill 65% of the box's width: in a box 1080 wide, each
        // is 702 wide.
        if (width > 0.f) sprite->setScale(kTitleWidthShare * box.width / width);
        // The position is in the box's own coordinates, measured from its bottom left corner, so
        // 0.6 lies above 0.4.
        sprite->setPosition(box.width / 2.f, title.heightShare * box.height);
        titleContainer->addChild(sprite);
    }
    return true;
}
