/*
 * Builds push buttons and turns touches into their callbacks. A factory makes the node with a
 * transparent body and a content sprite, and passes it through finish. The constructor registers a
 * touch listener, so events come straight to the three touch handlers: a touch is claimed if it
 * starts in the touch rectangle, shrinks or restores the content sprite as the finger moves, and
 * fires the action when lifted inside. The press effect scales the content sprite alone, so
 * neither the node's place nor its touch rectangle changes under the finger.
 */
#include "game/ui/sp_button.h"

#include "engine/audio/audio_engine.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener_touch.h"
#include "engine/input/touch.h"
#include "engine/scene/label.h"
#include "game/app/space_director.h"
#include "game/platform/sound_director.h"

namespace {

constexpr const char* kButtonFont = "fonts/Blogger_Sans.otf";

}  // namespace

// A failed button can be deleted outright, since it has not been handed out yet. A finished one
// goes to the autorelease pool, so the caller must parent or retain it to keep it.
SPButton* SPButton::finish(SPButton* button, bool ok)
{
    if (!ok) {
        delete button;
        return nullptr;
    }
    button->autorelease();
    return button;
}

SPButton::SPButton() : clickSound(SoundDirector::fullSoundPath(SoundDirector::gSoundName(SOUND_BUTTON_CLICK)))
{
    auto* listener = engine::EventListenerTouchOneByOne::create();
    // Swallowing keeps a claimed touch from the listeners behind, so overlapping buttons do not
    // fire together.
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) {
        return onButtonTouchBegan(touch, event);
    };
    listener->onTouchMoved = [this](engine::Touch* touch, engine::Event* event) {
        onButtonTouchMoved(touch, event);
    };
    listener->onTouchEnded = [this](engine::Touch* touch, engine::Event* event) {
        onButtonTouchEnded(touch, event);
    };
    // A cancelled touch counts as lifted where it was last seen.
    listener->onTouchCancelled = listener->onTouchEnded;
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

SPButton::~SPButton()
{
    // The listener's lambdas hold a bare pointer to this button, so the listener must not outlive
    // it.
    getEventDispatcher()->removeEventListenersForTarget(this);
}

SPButton* SPButton::createWithSize(const engine::Size& size)
{
    auto* button = new SPButton();
    return finish(button, button->initWithButtonSize(size));
}

SPButton* SPButton::createWithTTF(const engine::Size& size, const std::string& text,
                                  const std::string& fontFile, float fontSize)
{
    auto* button = new SPButton();
    if (!button->initWithButtonSize(size)) return finish(button, false);
    engine::Sprite* content = button->getContentSprite();
    content->setOpacity(0);
    engine::Label* label = engine::Label::createWithTTF(text, fontFile, fontSize);
    content->addChild(label);
    const engine::Size half = content->getContentSize() * 0.5f;
    label->setPosition(half.width, half.height);
    // Storing the label keeps getLabel() from making a second one on top of it.
    button->setLabel(label);
    return finish(button, true);
}

SPButton* SPButton::createWithImage(const std::string& imagePath)
{
    auto* button = new SPButton();
    button->addChild(button->getContentSprite());
    if (!button->initPlainNode()) return finish(button, false);
    button->setOpacity(0);
    engine::Sprite* image = engine::Sprite::create(imagePath);
    button->addChild(image);
    // From here on the picture is the content sprite. The resize below has to come after this
    // line, or it would size the empty sprite made at first, which stays a child of the node.
    button->contentSprite = image;
    button->setContentSize(image->getContentSize());
    const engine::Rect box = button->getBoundingBox();
    image->setPosition(box.size.width * 0.5f, box.size.height * 0.5f);
    return finish(button, true);
}

bool SPButton::initWithButtonSize(const engine::Size& buttonSize)
{
    addChild(getContentSprite());
    size = buttonSize;
    if (!initPlainNode()) return false;
    setContentSize(buttonSize);
    setOpacity(0);
    const engine::Rect box = getBoundingBox();
    contentSprite->setPosition(box.size.width * 0.5f, box.size.height * 0.5f);
    contentSprite->setTextureRect(engine::Rect(0.f, 0.f, buttonSize.width, buttonSize.height));
    return true;
}

bool SPButton::initPlainNode()
{
    if (!engine::Node::init()) return false;
    // A sprite without a texture answers false to say just that, which is no failure here.
    Sprite::init();
    return true;
}

engine::Sprite* SPButton::getContentSprite()
{
    if (!contentSprite) contentSprite = engine::Sprite::create();
    return contentSprite.get();
}

void SPButton::setContentSize(engine::Size value)
{
    size = value;
    reloadContentSize();
}

void SPButton::reloadContentSize()
{
    const engine::Rect rect(0.f, 0.f, size.width, size.height);
    setTextureRect(rect);
    engine::Sprite* content = getContentSprite();
    content->setTextureRect(rect);
    const engine::Rect box = getBoundingBox();
    content->setPosition(box.size.width * 0.5f, box.size.height * 0.5f);
}

void SPButton::setContentScale(float factor)
{
    // Sets both axes and the common value; the single-axis setters leave contentScale as it was.
    contentScale = contentScaleX = contentScaleY = factor;
    getContentSprite()->setScale(factor, factor);
}

void SPButton::setContentScaleX(float factor)
{
    contentScaleX = factor;
    getContentSprite()->setScaleX(factor);
}

void SPButton::setContentScaleY(float factor)
{
    contentScaleY = factor;
    getContentSprite()->setScaleY(factor);
}

void SPButton::setTouchAreaScale(float factor)
{
    touchAreaScaleX = touchAreaScaleY = factor;
}

void SPButton::setTouchAreaScaleX(float factor)
{
    touchAreaScaleX = factor;
}

void SPButton::setTouchAreaScaleY(float factor)
{
    touchAreaScaleY = factor;
}

bool SPButton::isTouchingButton(const engine::Vec2& worldPoint) const
{
    const engine::Node* parent = getParent();
    if (!parent) return false;
    engine::Vec2 centre = parent->convertToWorldSpace(getPosition());
    const engine::Rect box = getBoundingBox();
    const float w = box.size.width * touchAreaScaleX;
    const float h = box.size.height * touchAreaScaleY;
    // The rectangle is built around the centre; a button anchored elsewhere has its
    // centre away from its position.
    const engine::Vec2& anchor = getAnchorPoint();
    // A button of 100 by 40 at (200, 100) with anchor (0, 0) and touch scales of 1 has its centre
    // moved to (250, 120), so the rectangle covers x from 200 to 300 and y from 100 to 140.
    if (anchor.x != 0.5f || anchor.y != 0.5f) {
        centre.x -= (anchor.x - 0.5f) * w;
        centre.y -= (anchor.y - 0.5f) * h;
    }
    return engine::Rect(centre.x - w * 0.5f, centre.y - h * 0.5f, w, h).containsPoint(worldPoint);
}

engine::Label* SPButton::getLabel()
{
    // Made once and remembered, so later calls return the same label. The content sprite owns it
    // as its parent; only a bare pointer is kept here.
    if (!label) {
        engine::Sprite* content = getContentSprite();
        label = engine::Label::createWithTTF("", kButtonFont,
                                             SpaceDirector::getInstance()->getScaledFontSize(40.f));
        content->addChild(label);
        const engine::Size half = content->getContentSize() * 0.5f;
        label->setPosition(half.width, half.height);
    }
    return label;
}

bool SPButton::hasHiddenAncestor() const
{
    // Starts at the parent, because the caller checks the button's own flag. The walk goes up to
    // the root, since a node's flag says nothing of its ancestors.
    for (const engine::Node* node = getParent(); node; node = node->getParent())
        if (!node->isVisible()) return true;
    return false;
}

void SPButton::showPressed(bool pressed)
{
    const float factor = pressed ? kPressFactor : 1.f;
    // Works from the rest scales and not from the current scale, so repeated moves do not shrink
    // the content further: a rest scale of 1.5 shows as 1.35 however often this is called.
    getContentSprite()->setScale(contentScaleX * factor, contentScaleY * factor);
}

bool SPButton::onButtonTouchBegan(engine::Touch* touch, engine::Event* /*event*/)
{
    // A false answer leaves the touch to other listeners; the moved and ended handlers get it only
    // after a true one.
    if (!active) return false;
    const engine::Vec2 location = touch->getLocation();
    if (!isTouchingButton(location)) return false;
    if (hasHiddenAncestor() || !isVisible()) return false;
    showPressed(true);
    if (touchBeginCallback && isTouchingButton(location)) {
        // A copy, so that the callback may replace itself while it runs.
        const Callback callback = touchBeginCallback;
        callback();
    }
    return true;
}

void SPButton::onButtonTouchMoved(engine::Touch* touch, engine::Event* /*event*/)
{
    const bool inside = isTouchingButton(touch->getLocation());
    showPressed(inside);
    // Copies: a callback may replace itself or drop the button.
    const ButtonCallback callback = inside ? touchInsideCallback : touchOutsideCallback;
    if (callback) callback(this);
}

void SPButton::onButtonTouchEnded(engine::Touch* touch, engine::Event* /*event*/)
{
    showPressed(false);
    const bool inside = isTouchingButton(touch->getLocation());
    if (!inside) return;
    if (voidTouchDownCallback) {
        // Switched off before the action runs, so an action that switches the button on again has
        // the last word.
        if (unactiveAfterTouch) setActive(false);
        if (!clickSound.empty() && SoundDirector::getInstance()->is_sound_effects_enabled())
            engine::AudioEngine::getInstance()->playEffect(clickSound, false, 1.f, 0.f, 1.f);
        // The action may remove this button from the tree and so destroy it; nothing
        // of the button is touched after it.
        const Callback callback = voidTouchDownCallback;
        callback();
        return;
    }
    if (boolTouchDownCallback) {
        const BoolCallback callback = boolTouchDownCallback;
        callback();
    }
}
