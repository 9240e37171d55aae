/*
 * Gives the host's full-window layers their input handling and their text. Initialising registers
 * a touch and a key listener on the layer, which turn a finished touch into onTap and a released
 * back key into onBack; subclasses decide there whether to close.
 */
#include "host/desktop_overlay.h"

#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener_keyboard.h"
#include "engine/input/event_listener_touch.h"
#include "engine/scene/director.h"
#include "engine/scene/label.h"

bool DesktopOverlay::initWithColor(const engine::Color4B& color, float width, float height)
{
    if (!LayerColor::initWithColor(color, width, height)) return false;

    auto* touches = engine::EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    // The touch has to be claimed here for it to be swallowed and for its end to arrive as a tap.
    touches->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    touches->onTouchEnded = [this](engine::Touch*, engine::Event*) { onTap(); };
    // Both halves of the back key stay here, so the game does not act on
    // the release after the overlay has gone on the press.
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyPressed = [](engine::KeyCode key, engine::Event* event) {
        // Other keys pass through to the game.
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
    // The extra reference must be taken before the removal. With the parent as sole owner the
    // count goes from 1 to 2, back to 1 on removal, and to 0 when the pool drains.
    retain();
    autorelease();
    removeFromParent();
}

engine::Label* addDesktopText(engine::Node* parent, const std::string& text, float fontSize,
                              const engine::Vec2& position, const engine::Color3B& color, float maxWidth)
{
    auto* label = engine::Label::createWithSystemFont(text, "", fontSize, engine::Size(),
                                                      engine::TextHAlignment::CENTER);
    if (!label) return nullptr;
    const float width = label->getContentSize().width;
    // Text 800 wide with a limit of 600 is scaled by 0.75; a limit of zero turns this off, and
    // short text is not enlarged.
    if (maxWidth > 0.f && width > maxWidth) label->setScale(maxWidth / width);
    label->setColor(color);
    label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    label->setPosition(position);
    parent->addChild(label);
    return label;
}
