/*
 * Builds a dark full-screen layer with a question and two buttons, and leaves the answer to the
 * owner, who binds the exposed buttons. They are null until init() has run, which create() does
 * before handing the layer out.
 */
#include "game/screens/exit_layer.h"

#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "game/screens/overlay_layout.h"
#include "game/ui/sp_button.h"

namespace {

constexpr std::uint8_t kBackdropOpacity = 250;

}  // namespace

ExitLayer* ExitLayer::create()
{
    auto* layer = new ExitLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool ExitLayer::init()
{
    if (!GameLayer::init()) return false;
    // Makes the inherited onTouchBegan() claim touches, so they don't reach the screen underneath.
    setTouchBlock(true);
    engine::Sprite* backdrop = getBg();
    backdrop->setColor(engine::Color3B::BLACK);
    backdrop->setOpacity(kBackdropOpacity);

    engine::Sprite* container = getContainer();
    // The children live in the container, so positions count from its corner. In a box 400 wide
    // the buttons are 80 wide and centred at 140 and 260, even about the middle.
    const engine::Size box = container->getContentSize();

    yesButton = SPButton::createWithImage("exit/yes.png");
    overlay_layout::scaleToWidth(yesButton, 0.2f * box.width);
    yesButton->setPosition(0.35f * box.width, 0.475f * box.height);
    container->addChild(yesButton);

    noButton = SPButton::createWithImage("exit/no.png");
    overlay_layout::scaleToWidth(noButton, 0.2f * box.width);
    noButton->setPosition(0.65f * box.width, 0.475f * box.height);
    container->addChild(noButton);

    questionLabel =
        engine::Label::createWithTTF("QUIT THE GAME?", "fonts/Comfortaa-Bold.ttf", 0.05f * box.height);
    questionLabel->setPosition(0.5f * box.width, 0.6f * box.height);
    questionLabel->setColor(engine::Color3B::WHITE);
    container->addChild(questionLabel);
    return true;
}
