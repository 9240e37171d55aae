/*
 * Builds an opaque dark page with a picture and a closing button, both sized from the container
 * and faded in. init creates the two children before it calls animateOnEnter, which uses them
 * without a null check. The button gets no callback here, so whoever opens the page has to bind
 * one.
 */
#include "game/screens/tutorial_layer.h"

#include "engine/action/actions.h"
#include "engine/scene/sprite.h"
#include "game/screens/overlay_layout.h"
#include "game/ui/sp_button.h"

namespace {

const engine::Color3B kBackdropColor(15, 15, 15);
constexpr float kFadeIn = 0.125f;

}  // namespace

TutorialLayer* TutorialLayer::create()
{
    // autorelease comes only after init has succeeded, so a failed layer can still be deleted
    // directly.
    auto* layer = new TutorialLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool TutorialLayer::init()
{
    if (!GameLayer::init()) return false;
    engine::Sprite* backdrop = getBg();
    backdrop->setColor(kBackdropColor);
    backdrop->setOpacity(255);

    engine::Sprite* container = getContainer();
    const engine::Size box = container->getContentSize();
    tutorialPicture = engine::Sprite::create("howtoplay/tutorial.png");
    overlay_layout::scaleToHeight(tutorialPicture, 0.65f * box.height);
    tutorialPicture->setPosition(0.5f * box.width, 0.625f * box.height);
    container->addChild(tutorialPicture);

    gotItButton = SPButton::createWithImage("howtoplay/got_it.png");
    overlay_layout::scaleToWidth(gotItButton, 0.35f * box.width);
    // Measured on the screen's height, not the container's: the button keeps its
    // distance from the bottom edge on screens taller than the container.
    gotItButton->setPosition(0.5f * box.width, 0.175f * getContentSize().height);
    container->addChild(gotItButton);

    animateOnEnter();
    return true;
}

void TutorialLayer::animateOnEnter()
{
    // The button is faded through its content sprite, the picture directly. Opacity drops to 0
    // first, so a repeated call starts the 0.125 second fade from invisible again.
    for (engine::Node* node : {static_cast<engine::Node*>(gotItButton->getContentSprite()),
                               static_cast<engine::Node*>(tutorialPicture)}) {
        node->setOpacity(0);
        node->runAction(engine::FadeTo::create(kFadeIn, 255));
    }
}

bool TutorialLayer::onTouchBegan(engine::Touch* /*touch*/, engine::Event* /*event*/)
{
    return true;
}
