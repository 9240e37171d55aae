#pragma once

#include <functional>
#include <string>

#include "engine/base/geometry.h"
#include "engine/base/ref_ptr.h"
#include "engine/render/texture2d.h"  // the sprite base destroys its texture reference inline
#include "engine/scene/sprite.h"

namespace engine {
class Event;
class Label;
class Touch;
}  // namespace engine

// The push button of every screen. The node itself is transparent; what shows
// hangs under its content sprite, which shrinks while a finger is down on it so
// that owners can place the node without the press effect moving it. The action
// fires when a touch is lifted inside the touch rectangle, never on the press.
class SPButton : public engine::Sprite {
public:
    using Callback = std::function<void()>;
    using BoolCallback = std::function<bool()>;
    using ButtonCallback = std::function<void(SPButton*)>;

    // A button of `size` whose content sprite is a plain rectangle of that size.
    static SPButton* createWithSize(const engine::Size& size);
    // A text button: the content sprite is transparent and carries the label.
    static SPButton* createWithTTF(const engine::Size& size, const std::string& text,
                                   const std::string& fontFile, float fontSize);
    // A picture button, the size of its picture: what every screen uses.
    static SPButton* createWithImage(const std::string& imagePath);

    // The sprite that carries everything visible; made (unparented) if there is none.
    engine::Sprite* getContentSprite();

    // The button's logical size; resizes the node and its content sprite. Not the
    // node's own content-size setter, which stays untouched underneath.
    void setContentSize(engine::Size size);
    const engine::Size& getSize() const { return size; }
    void reloadContentSize();

    // The content sprite's rest scale; pressed, it is this times 0.9.
    void setContentScale(float factor);
    void setContentScaleX(float factor);
    void setContentScaleY(float factor);
    float getContentScale() const { return contentScale; }
    float getContentScaleX() const { return contentScaleX; }
    float getContentScaleY() const { return contentScaleY; }

    // Grows (or shrinks) the touch rectangle around the drawn button; small
    // buttons take 1.25 to 4.5.
    void setTouchAreaScale(float factor);
    void setTouchAreaScaleX(float factor);
    void setTouchAreaScaleY(float factor);
    float getTouchAreaScaleX() const { return touchAreaScaleX; }
    float getTouchAreaScaleY() const { return touchAreaScaleY; }

    // Whether a world point lies in the touch rectangle (edges included). A button
    // that is not in a tree has none.
    bool isTouchingButton(const engine::Vec2& worldPoint) const;

    bool isActive() const { return active; }
    virtual bool getUnactiveAfterTouch() const { return unactiveAfterTouch; }
    // When set, each firing of the action switches the button off until its owner
    // switches it on again: one-shot commands cannot fire twice.
    virtual void setUnactiveAfterTouch(bool value) { unactiveAfterTouch = value; }
    virtual bool getActive() const { return active; }
    // An inactive button claims no touch; it goes to whatever is behind it.
    virtual void setActive(bool value) { active = value; }

    // The label, or null.
    virtual engine::Label* getLabel() const { return label; }
    // Stores the pointer only; the label is not added to the tree.
    virtual void setLabel(engine::Label* value) { label = value; }
    // The label, made on first use: empty, in the game's button font, centred on the
    // content sprite.
    engine::Label* getLabel();

    // Each replaces the callback of its kind; an empty one clears it.
    void setTouchBeginCallback(Callback callback) { touchBeginCallback = std::move(callback); }
    // The action, fired on release inside, with the click sound.
    void setVoidTouchDownCallback(Callback callback) { voidTouchDownCallback = std::move(callback); }
    // An action fired on release inside only when there is no void one; silent, and
    // its result is not used.
    void setBoolTouchDownCallback(BoolCallback callback) { boolTouchDownCallback = std::move(callback); }
    // Fired on every move of a held touch inside, or outside, the touch rectangle.
    void setTouchInsideCallback(ButtonCallback callback) { touchInsideCallback = std::move(callback); }
    void setTouchOutsideCallback(ButtonCallback callback) { touchOutsideCallback = std::move(callback); }

    static constexpr float kPressFactor = 0.9f;

protected:
    SPButton();
    ~SPButton() override;

    // The node, sized and transparent, its content sprite centred and the same size:
    // the common ground of the sized factories and of the widgets built on a button.
    bool initWithButtonSize(const engine::Size& size);

    bool onButtonTouchBegan(engine::Touch* touch, engine::Event* event);
    void onButtonTouchMoved(engine::Touch* touch, engine::Event* event);
    void onButtonTouchEnded(engine::Touch* touch, engine::Event* event);

private:
    // Hands out a built button autoreleased, or deletes a half-built one.
    static SPButton* finish(SPButton* button, bool ok);
    // The node as a transparent plain sprite.
    bool initPlainNode();
    void showPressed(bool pressed);
    bool hasHiddenAncestor() const;

    // Held as well as parented: a content sprite made before it joins the tree must live.
    engine::RefPtr<engine::Sprite> contentSprite;
    engine::Size size;
    float touchAreaScaleX = 1.f;
    float touchAreaScaleY = 1.f;
    float contentScale = 1.f;
    float contentScaleX = 1.f;
    float contentScaleY = 1.f;
    Callback touchBeginCallback;
    Callback voidTouchDownCallback;
    BoolCallback boolTouchDownCallback;
    ButtonCallback touchOutsideCallback;
    ButtonCallback touchInsideCallback;
    std::string clickSound;
    bool unactiveAfterTouch = false;
    bool active = true;
    engine::Label* label = nullptr;
};
