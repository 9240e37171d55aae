#include "host/desktop_overlay.h"

#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener_keyboard.h"
#include "engine/input/event_listener_touch.h"
#include "engine/scene/director.h"

bool DesktopOverlay::initWithColor(const engine::Color4B& color, float width, float height)
{
    if (!LayerColor::initWithColor(color, width, height)) return false;

    auto* touches = engine::EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    touches->onTouchEnded = [this](engine::Touch*, engine::Event*) { onTap(); };
    // Both halves of the back key stay here, so the game does not act on
    // the release after the overlay has gone on the press.
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyPressed = [](engine::KeyCode key, engine::Event* event) {
        if (key == engine::KeyCode::KEY_BACK) event->stopPropagation();
    };
    keys->onKeyReleased = [this](engine::KeyCode key, engine::Event* event) {
        if (key != engine::KeyCode::KEY_BACK) return;
        event->stopPropagation();
        onBack();
    };
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    dispatcher->addEventListenerWithSceneGraphPriority(touches, this);
    dispatcher->addEventListenerWithSceneGraphPriority(keys, this);
    return true;
}

void DesktopOverlay::close()
{
    retain();
    autorelease();
    removeFromParent();
}
