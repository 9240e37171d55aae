#pragma once

#include "engine/base/geometry.h"
#include "engine/scene/sprite.h"

namespace engine {
class Event;
class EventCustom;
class NineSliceSprite;
class Touch;
}  // namespace engine

class SPScrollView;

namespace SPSCROLLVIEW {
enum DIRECTION : int {
    VERTICAL = 0,
    HORIZONTAL = 1,
};
}  // namespace SPSCROLLVIEW

// Hears what the finger does on a scroll view.
class SPScrollViewEventsDelegate {
public:
    virtual ~SPScrollViewEventsDelegate() = default;
    virtual void scrollViewTouchBegan(SPScrollView* /*view*/, engine::Touch* /*touch*/) {}
    virtual void scrollViewTouchMoved(SPScrollView* /*view*/, engine::Touch* /*touch*/) {}
    virtual void scrollViewTouchEnded(SPScrollView* /*view*/, engine::Touch* /*touch*/) {}
    // A touch that was released without having moved.
    virtual void scrollViewTapped(SPScrollView* /*view*/, engine::Touch* /*touch*/) {}
};

// Hears every move of the content.
class SPScrollViewContainerDelegate {
public:
    virtual ~SPScrollViewContainerDelegate() = default;
    virtual void scrollViewContainerMoved(SPScrollView* /*view*/, const engine::Vec2& /*position*/) {}
};

// A clipped viewport whose content (the container, anchored at its top-left corner)
// follows the finger along one axis, glides on after a flick, stretches like a rubber
// band past either end and springs back.
//
// Two positions are kept: the raw scroll position (the hidden tracking node), which
// follows the finger and the glide exactly, and the container's, which equals it inside
// the limits and lags behind it outside them. Time runs in fixed steps of 0.016 s a
// frame so that a flick glides the same on every device; the spring-back uses the real
// frame time.
//
// On the desktop the mouse wheel over the view glides the content as a short flick
// would (the engine's mouse-scroll event).
class SPScrollView : public engine::Sprite {
public:
    // How far one notch of the mouse wheel glides the content, in screen heights.
    static constexpr float kWheelNotchScreens = 0.1f;

    static SPScrollView* createWithSize(const engine::Size& size);

    bool init() override;
    void onEnter() override;
    void update(float dt) override;
    void visit(engine::Renderer& renderer, const engine::AffineTransform& parentTransform,
               std::uint32_t parentFlags) override;

    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
    virtual void onTouchCancelled(engine::Touch* touch, engine::Event* event);

    virtual engine::Vec2 getPrevContainerPoint() const { return prevContainerPoint; }
    virtual void setPrevContainerPoint(const engine::Vec2& value) { prevContainerPoint = value; }
    virtual engine::Vec2 getScrollSpeed() const { return scrollSpeed; }
    virtual void setScrollSpeed(const engine::Vec2& value) { scrollSpeed = value; }
    virtual SPSCROLLVIEW::DIRECTION getDirection() const { return direction; }
    virtual void setDirection(SPSCROLLVIEW::DIRECTION value) { direction = value; }
    // Created on first use.
    virtual engine::Sprite* getContainer();
    virtual void setContainer(engine::Sprite* value) { container = value; }
    virtual bool getDisableContentUpdate() const { return disableContentUpdate; }
    virtual void setDisableContentUpdate(bool value) { disableContentUpdate = value; }
    virtual bool getIsTouching() const { return isTouching; }
    virtual void setIsTouching(bool value) { isTouching = value; }
    virtual bool getTouchEnabled() const { return touchEnabled; }
    virtual void setTouchEnabled(bool value) { touchEnabled = value; }
    virtual bool getScrollEnabled() const { return scrollEnabled; }
    virtual void setScrollEnabled(bool value) { scrollEnabled = value; }
    virtual float getTimePrevious() const { return timePrevious; }
    virtual void setTimePrevious(float value) { timePrevious = value; }
    virtual float getTimeCurrent() const { return timeCurrent; }
    virtual void setTimeCurrent(float value) { timeCurrent = value; }
    virtual engine::Size getScreenSize() const { return screenSize; }
    virtual void setScreenSize(const engine::Size& value) { screenSize = value; }
    // The distance still to glide, per axis.
    virtual engine::Vec2 getInertionPoint() const { return inertionPoint; }
    virtual void setInertionPoint(const engine::Vec2& value) { inertionPoint = value; }
    virtual engine::Vec2 getControlPoint() const { return controlPoint; }
    virtual void setControlPoint(const engine::Vec2& value) { controlPoint = value; }
    virtual engine::Vec2 getDraggBeginContainerPoint() const { return draggBeginContainerPoint; }
    virtual void setDraggBeginContainerPoint(const engine::Vec2& value) { draggBeginContainerPoint = value; }
    virtual engine::Vec2 getPreviousFramePoint() const { return previousFramePoint; }
    virtual void setPreviousFramePoint(const engine::Vec2& value) { previousFramePoint = value; }
    virtual float getPreviousPointDelta() const { return previousPointDelta; }
    virtual void setPreviousPointDelta(float value) { previousPointDelta = value; }
    virtual bool getTapDetected() const { return tapDetected; }
    virtual void setTapDetected(bool value) { tapDetected = value; }
    virtual bool getDidTouchMove() const { return didTouchMove; }
    virtual void setDidTouchMove(bool value) { didTouchMove = value; }
    virtual bool getDontVisit() const { return dontVisit; }
    virtual void setDontVisit(bool value) { dontVisit = value; }
    virtual bool getIndicatorEnabled() const { return indicatorEnabled; }
    virtual void setIndicatorEnabled(bool value) { indicatorEnabled = value; }
    virtual float get_indicatorIdleTime() const { return indicatorIdleTime; }
    virtual void set_indicatorIdleTime(float value) { indicatorIdleTime = value; }
    virtual engine::Vec2 getIndicatorPosOffset() const { return indicatorPosOffset; }
    virtual void setIndicatorPosOffset(const engine::Vec2& value) { indicatorPosOffset = value; }
    virtual engine::Size getClippingScaleSize() const { return clippingScaleSize; }
    virtual void setClippingScaleSize(const engine::Size& value) { clippingScaleSize = value; }
    virtual bool getTapBeginIgnoreContentsizeW() const { return tapBeginIgnoreContentsizeW; }
    virtual void setTapBeginIgnoreContentsizeW(bool value) { tapBeginIgnoreContentsizeW = value; }
    virtual bool getTapBeginIgnoreContentsizeH() const { return tapBeginIgnoreContentsizeH; }
    virtual void setTapBeginIgnoreContentsizeH(bool value) { tapBeginIgnoreContentsizeH = value; }
    virtual SPScrollViewEventsDelegate* getScrollViewEventsDelegate() const
    {
        return scrollViewEventsDelegate;
    }
    virtual void setScrollViewEventsDelegate(SPScrollViewEventsDelegate* value)
    {
        scrollViewEventsDelegate = value;
    }
    virtual SPScrollViewContainerDelegate* getScollViewContainerDelegate() const
    {
        return scollViewContainerDelegate;
    }
    virtual void setScollViewContainerDelegate(SPScrollViewContainerDelegate* value)
    {
        scollViewContainerDelegate = value;
    }

    // The content's size; never narrower than the view, and when it is wide enough,
    // never shorter either. Also sets the clip rectangle to the view.
    void setContainerSize(const engine::Size& size);
    // Moves the content to follow a raw scroll position, through the rubber band.
    void setContainerPosition(const engine::Vec2& rawPosition);
    void scrollToTop();
    void scrollToHeight(float y);

    // Limits of the raw position.
    float getMaxTop() const;
    float getMaxBottom() const;
    float getMaxLeft() const;
    float getMaxRight() const;
    bool isDraggingTop() const;
    bool isDraggingBottom() const;
    bool isDraggingLeft() const;
    bool isDraggingRight() const;
    bool startedDraggingFromMaxTop() const;
    bool startedDraggingFromMaxBottom() const;
    bool isDirectionVertical() const { return direction == SPSCROLLVIEW::VERTICAL; }
    bool isDirectionHorizontal() const { return direction == SPSCROLLVIEW::HORIZONTAL; }

    // The raw scroll position.
    engine::Sprite* getTrackingNode() const { return trackingNode; }
    engine::NineSliceSprite* getIndicator() const { return indicator; }
    const engine::Rect& getClipRect() const { return clipRect; }
    bool getClippingEnabled() const { return clippingEnabled; }
    void setClippingEnabled(bool value) { clippingEnabled = value; }

    static float Clamp01(float t);
    static float Lerp(float a, float b, float t);
    static float EaseIn(float a, float b, float t, float p);
    static float EaseOut(float a, float b, float t, float p);

    // The rectangle the children are clipped to, in world points.
    engine::Rect getScissorRect() const;

protected:
    SPScrollView() = default;
    ~SPScrollView() override;

    // True when the view and every ancestor are visible.
    bool isShownInTree() const;
    // The raw position brought inside the limits along the view's axis.
    engine::Vec2 clampToLimits(engine::Vec2 raw) const;
    // How far the raw position is beyond a limit along the axis (0 inside).
    float springBackRemaining(const engine::Vec2& raw) const;

private:
    void updateIndicator(float dt);
    void onMouseScroll(engine::EventCustom* event);

    engine::Rect clipRect;
    bool clippingEnabled = true;
    engine::Vec2 prevContainerPoint;
    engine::Vec2 scrollSpeed;
    SPSCROLLVIEW::DIRECTION direction = SPSCROLLVIEW::VERTICAL;
    engine::Sprite* container = nullptr;
    bool disableContentUpdate = false;
    bool isTouching = false;
    bool touchEnabled = true;
    bool scrollEnabled = true;
    float timePrevious = 0.f;
    float timeCurrent = 0.f;
    engine::Size screenSize;
    engine::Vec2 inertionPoint;
    engine::Vec2 controlPoint;
    engine::Vec2 previousFramePoint;
    engine::Vec2 draggBeginContainerPoint;
    float previousPointDelta = 0.f;
    bool tapDetected = false;
    bool didTouchMove = false;
    bool dontVisit = false;
    bool indicatorEnabled = false;
    float indicatorIdleTime = 2.f;
    engine::Vec2 indicatorPosOffset;
    engine::Size clippingScaleSize{1.f, 1.f};
    bool tapBeginIgnoreContentsizeW = false;
    bool tapBeginIgnoreContentsizeH = false;
    SPScrollViewEventsDelegate* scrollViewEventsDelegate = nullptr;
    SPScrollViewContainerDelegate* scollViewContainerDelegate = nullptr;
    engine::Sprite* trackingNode = nullptr;
    engine::NineSliceSprite* indicator = nullptr;
};
