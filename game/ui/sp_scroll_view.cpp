/*
 * Turns touches and wheel notches into a moving, clipped strip of content with an optional scroll
 * bar. Touch and wheel handlers write the raw position in trackingNode and the leftover motion in
 * inertionPoint; update() then spends that motion each frame as a glide or a spring-back. Raw
 * positions reach the container through setContainerPosition, which picks its limit from
 * trackingNode, so trackingNode has to be moved first. On the vertical axis the raw y runs from
 * the view's height (top) up to the content's height (bottom); on the horizontal axis x runs from
 * 0 down to a negative limit.
 */
#include "game/ui/sp_scroll_view.h"

#include <algorithm>
#include <cmath>

#include "engine/action/action_fade.h"
#include "engine/input/event.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener_custom.h"
#include "engine/input/event_listener_touch.h"
#include "engine/input/event_mouse_scroll.h"
#include "engine/input/touch.h"
#include "engine/render/render_backend.h"
#include "engine/render/renderer.h"
#include "engine/render/texture2d.h"
#include "engine/scene/director.h"
#include "engine/scene/nine_slice_sprite.h"

using engine::Rect;
using engine::Size;
using engine::Vec2;

namespace {

// Time advances by this much each frame, whatever the frame really took.
constexpr float kFrameTime = 0.016f;
// The displayed overshoot is this fraction of the raw one...
constexpr float kRubberBand = 0.00035f;
// ...up to this many points.
constexpr float kRubberBandMax = 1000.f;
// Per second, applied to the displayed overshoot and not to the raw one.
constexpr float kSpringBackRate = 22.5f;
// Share of the remaining glide that is covered in one frame.
constexpr float kGlideRate = 0.035f;
constexpr float kSpringBackDone = 0.01f;
// Lets updateIndicator find its own fade again, to cancel it or to avoid starting a second one.
constexpr int kIndicatorFadeTag = 1;
const engine::Color3B kIndicatorColor(252, 178, 43);

}  // namespace

// init() runs while the view still has its default size, so whatever depends on the size has to be
// set after setContentSize.
SPScrollView* SPScrollView::createWithSize(const Size& size)
{
    auto* view = new SPScrollView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->setContentSize(size);
    // The tracking node was placed before the view had a size: put the raw position at
    // the top, where the container starts.
    view->trackingNode->setPosition(0.f, size.height);
    view->autorelease();
    return view;
}

// The listeners' lambdas capture this, so they must not outlive the view.
SPScrollView::~SPScrollView()
{
    if (engine::EventDispatcher* dispatcher = getEventDispatcher())
        dispatcher->removeEventListenersForTarget(this);
}

bool SPScrollView::init()
{
    // An untextured sprite reports a failed init, yet it is a valid, empty node.
    engine::Sprite::init();
    screenSize = engine::Director::getInstance()->getVisibleSize();

    // Each lambda forwards to a virtual handler, so an override in a subclass is what gets called.
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) {
        return onTouchBegan(touch, event);
    };
    listener->onTouchMoved = [this](engine::Touch* touch, engine::Event* event) {
        onTouchMoved(touch, event);
    };
    listener->onTouchEnded = [this](engine::Touch* touch, engine::Event* event) {
        onTouchEnded(touch, event);
    };
    listener->onTouchCancelled = [this](engine::Touch* touch, engine::Event* event) {
        onTouchCancelled(touch, event);
    };
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    dispatcher->addEventListenerWithSceneGraphPriority(listener, this);

    auto* wheel = engine::EventListenerCustom::create(
        engine::kMouseScrollEventName, [this](engine::EventCustom* event) { onMouseScroll(event); });
    dispatcher->addEventListenerWithSceneGraphPriority(wheel, this);

    // Serves as storage for the raw position and is never shown. The limits are compared with this
    // node and not with the container, whose position is already damped past an end.
    trackingNode = engine::Sprite::create();
    addChild(trackingNode, 100);
    trackingNode->setAnchorPoint(Vec2(0.f, 1.f));
    trackingNode->setPosition(0.f, getContentSize().height);
    trackingNode->setColor(engine::Color3B(255, 0, 0));
    trackingNode->setOpacity(100);
    trackingNode->setVisible(false);
    return true;
}

// update() carries the glide, the spring-back and the scroll bar; without this scheduling a drag
// would still move the content, but nothing would follow the release.
void SPScrollView::onEnter()
{
    engine::Sprite::onEnter();
    scheduleUpdate();
}

// A container built here takes the view's size of that moment and sits with its top edge on the
// view's top. One handed over through setContainer is returned as it is: it is neither added as a
// child nor positioned here.
engine::Sprite* SPScrollView::getContainer()
{
    if (!container) {
        container = engine::Sprite::create();
        container->setContentSize(getContentSize());
        addChild(container);
        container->setAnchorPoint(Vec2(0.f, 1.f));
        container->setPosition(0.f, getContentSize().height);
        container->setColor(engine::Color3B::WHITE);
        container->setOpacity(0);
    }
    return container;
}

// --- geometry ----------------------------------------------------------------

float SPScrollView::getMaxTop() const
{
    return getContentSize().height;
}

// Largest raw y: the content's bottom edge then lies on the view's bottom. With a view of 400 and
// content of 1000, y runs from 400 to 1000. Without a container the range shrinks to a single
// point.
float SPScrollView::getMaxBottom() const
{
    return container ? container->getContentSize().height : getContentSize().height;
}

float SPScrollView::getMaxLeft() const
{
    return 0.f;
}

// Zero or negative for content at least as wide as the view: a view of 300 over content of 900
// gives -600, where the right edges meet.
float SPScrollView::getMaxRight() const
{
    const float containerWidth = container ? container->getContentSize().width : getContentSize().width;
    return getContentSize().width - containerWidth;
}

// The four tests are strict, so content resting exactly on a limit counts as inside. They don't
// look at the direction; a horizontal drag keeps y at the view's height, which makes this one
// false.
bool SPScrollView::isDraggingTop() const
{
    return trackingNode->getPositionY() < getMaxTop();
}
bool SPScrollView::isDraggingBottom() const
{
    return trackingNode->getPositionY() > getMaxBottom();
}
bool SPScrollView::isDraggingLeft() const
{
    return trackingNode->getPositionX() > getMaxLeft();
}
bool SPScrollView::isDraggingRight() const
{
    return trackingNode->getPositionX() < getMaxRight();
}
// Judged by the container's position when the touch began, so it tells a pull that started at the
// end from a drag that arrived there.
bool SPScrollView::startedDraggingFromMaxTop() const
{
    return draggBeginContainerPoint.y <= getMaxTop();
}
bool SPScrollView::startedDraggingFromMaxBottom() const
{
    return draggBeginContainerPoint.y >= getMaxBottom();
}

float SPScrollView::Clamp01(float t)
{
    if (t < 0.f) return 0.f;
    if (t > 1.f) return 1.f;
    return t;
}

// t is clamped, so the result never leaves the span from a to b; this is what caps the rubber
// band.
float SPScrollView::Lerp(float a, float b, float t)
{
    return a + (b - a) * Clamp01(t);
}

float SPScrollView::EaseIn(float a, float b, float t, float p)
{
    return Lerp(a, b, std::pow(t, p));
}

// With p = 1, as the rubber band calls it, this is a plain linear blend. A negative t with a
// fractional exponent makes std::pow return NaN, which passes through Clamp01 unchanged.
float SPScrollView::EaseOut(float a, float b, float t, float p)
{
    return Lerp(a, b, std::pow(t, 1.f / p));
}

// clipRect is assigned nowhere else, so call this again after the view's size changes or the clip
// keeps the old extent.
void SPScrollView::setContainerSize(const Size& size)
{
    const Size view = getContentSize();
    clipRect = Rect(0.f, 0.f, view.width, view.height);
    Size result = size;
    if (result.width < view.width)
        result.width = view.width;
    else if (result.height < view.height)
        result.height = view.height;
    getContainer()->setContentSize(result);
}

// The side is chosen from trackingNode while the distance comes from raw, so both must hold the
// same position when this is called. Past an end, 100 raw points show as 1000 * (100 * 0.00035) =
// 35 points, and the shown overshoot stops growing at 1000. The delegate receives the damped
// position, not the raw one.
void SPScrollView::setContainerPosition(const Vec2& raw)
{
    Vec2 position = raw;
    if (isDirectionVertical()) {
        if (isDraggingTop()) {
            const float over = getMaxTop() - raw.y;
            position.y = getMaxTop() - EaseOut(0.f, kRubberBandMax, over * kRubberBand, 1.f);
        } else if (isDraggingBottom()) {
            const float over = raw.y - getMaxBottom();
            position.y = getMaxBottom() + EaseOut(0.f, kRubberBandMax, over * kRubberBand, 1.f);
        }
    } else {
        if (isDraggingLeft()) {
            const float over = raw.x - getMaxLeft();
            position.x = getMaxLeft() + EaseOut(0.f, kRubberBandMax, over * kRubberBand, 1.f);
        } else if (isDraggingRight()) {
            const float over = getMaxRight() - raw.x;
            position.x = getMaxRight() - EaseOut(0.f, kRubberBandMax, over * kRubberBand, 1.f);
        }
    }
    getContainer()->setPosition(position);
    if (scollViewContainerDelegate) scollViewContainerDelegate->scrollViewContainerMoved(this, position);
}

void SPScrollView::scrollToTop()
{
    scrollToHeight(getContentSize().height);
}

// y is a raw position and isn't clamped: a value past a limit is shown stretched, and later
// updates spring it back. Clearing inertionPoint keeps an earlier flick from carrying the content
// away again. x returns to 0, so a horizontal view goes back to its left end.
void SPScrollView::scrollToHeight(float y)
{
    trackingNode->setPosition(0.f, y);
    setContainerPosition(trackingNode->getPosition());
    scrollSpeed = Vec2();
    inertionPoint = Vec2();
}

// std::clamp requires its lower bound not to exceed the upper one. The max and min ensure that for
// content smaller than the view: 300 in a view of 400 gives the range 400 to 400.
Vec2 SPScrollView::clampToLimits(Vec2 raw) const
{
    if (isDirectionVertical())
        raw.y = std::clamp(raw.y, getMaxTop(), std::max(getMaxTop(), getMaxBottom()));
    else
        raw.x = std::clamp(raw.x, std::min(getMaxLeft(), getMaxRight()), getMaxLeft());
    return raw;
}

// Signed: positive past the bottom or left limit, negative past the top or right one.
float SPScrollView::springBackRemaining(const Vec2& raw) const
{
    const Vec2 home = clampToLimits(raw);
    return isDirectionVertical() ? raw.y - home.y : raw.x - home.x;
}

bool SPScrollView::isShownInTree() const
{
    for (const engine::Node* node = this; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

// --- touches -------------------------------------------------------------------

bool SPScrollView::onTouchBegan(engine::Touch* touch, engine::Event* /*event*/)
{
    if (!touchEnabled || !isVisible()) return false;
    didTouchMove = false;
    // The hit rectangle is centred on the view's position and uses unscaled sizes. Each ignore
    // flag swaps one side for the screen's, still around the same centre.
    const Vec2 centre = getParent() ? getParent()->convertToWorldSpace(getPosition()) : getPosition();
    const float width = tapBeginIgnoreContentsizeW ? screenSize.width : getContentSize().width;
    const float height = tapBeginIgnoreContentsizeH ? screenSize.height : getContentSize().height;
    const Rect hit(centre.x - width * 0.5f, centre.y - height * 0.5f, width, height);
    if (!hit.containsPoint(touch->getLocation())) return false;

    // Stays true until a move is accepted, and decides at release whether the touch was a tap.
    tapDetected = true;
    if (scrollViewEventsDelegate) scrollViewEventsDelegate->scrollViewTouchBegan(this, touch);
    isTouching = true;
    timePrevious = timeCurrent;
    // Restarts the frame clock, so from here timeCurrent tells how long the touch has lasted.
    timeCurrent = 0.f;
    draggBeginContainerPoint = getContainer()->getPosition();
    return true;
}

void SPScrollView::onTouchMoved(engine::Touch* touch, engine::Event* /*event*/)
{
    // With scrolling off, the delegate hears no moves and tapDetected stays set, so the release
    // still counts as a tap.
    if (!scrollEnabled) return;
    didTouchMove = true;
    if (scrollViewEventsDelegate) scrollViewEventsDelegate->scrollViewTouchMoved(this, touch);
    tapDetected = false;

    // Points against the finger's motion, which is why it is subtracted below. The cross axis is
    // pinned to its resting value, so a slanted drag can't shift the content sideways.
    const Vec2 d = touch->getPreviousLocation() - touch->getLocation();
    const float along = isDirectionVertical() ? d.y : d.x;
    const Vec2 raw = trackingNode->getPosition();
    if (isDirectionVertical())
        trackingNode->setPosition(0.f, raw.y - d.y);
    else
        trackingNode->setPosition(raw.x - d.x, getContentSize().height);
    setContainerPosition(trackingNode->getPosition());

    timePrevious = timeCurrent;
    // Each move replaces the flick instead of adding to it, so only the last one counts. On a
    // vertical view, a finger moving up 10 points at 0.048 s gives y = -10 - 10 + 0.5 - 0.048 =
    // -19.548; negative means that y will go on growing. update() uses only the component along
    // the view's axis.
    inertionPoint = Vec2(d.x + along + 0.5f - timeCurrent, d.y + along + 0.5f - timeCurrent);
    // Measures the rest since the last move; update() lets it grow while the finger is down.
    previousPointDelta = 0.f;
}

void SPScrollView::onTouchEnded(engine::Touch* touch, engine::Event* /*event*/)
{
    didTouchMove = false;
    if (scrollViewEventsDelegate) {
        scrollViewEventsDelegate->scrollViewTouchEnded(this, touch);
        if (tapDetected) {
            scrollViewEventsDelegate->scrollViewTapped(this, touch);
            tapDetected = false;
        }
    }

    // Counted in steps of 0.016 s, so the fourth frame without a move (0.064) is the first to pass
    // the limit.
    if (previousPointDelta > 0.05f) {
        // The finger rested before it let go: no flick.
        inertionPoint = Vec2();
    } else if (isDraggingBottom() || isDraggingTop() || isDraggingLeft() || isDraggingRight()) {
        // Pulling further out from an end where the drag began leaves no glide, so the spring-back
        // starts with the next update.
        if ((startedDraggingFromMaxTop() && isDraggingTop()) ||
            (startedDraggingFromMaxBottom() && isDraggingBottom())) {
            inertionPoint = Vec2();
        } else if (timePrevious < 1.f) {
            // timePrevious is the clock at the last move, so only drags shorter than a second get
            // this boost. It is far weaker than the factor inside the limits, as the content is
            // already past an end.
            inertionPoint = inertionPoint * 3.75f;
        }
    } else {
        // The -19.548 of a 10-point move becomes about -391 points of glide. The clamp bounds a
        // very fast flick, and both axes are measured against the screen's height.
        inertionPoint = inertionPoint * 20.f;
        const float h = screenSize.height;
        inertionPoint.y = std::clamp(inertionPoint.y, -2.f * h, 2.f * h);
        inertionPoint.x = std::clamp(inertionPoint.x, -1.5f * h, 1.5f * h);
    }
    isTouching = false;
}

// Takes the whole release path; without it isTouching would stay set, and update() would neither
// glide nor spring back.
void SPScrollView::onTouchCancelled(engine::Touch* touch, engine::Event* event)
{
    onTouchEnded(touch, event);
}

void SPScrollView::onMouseScroll(engine::EventCustom* event)
{
    const auto* scroll = static_cast<const engine::MouseScroll*>(event->getUserData());
    // While a finger holds the content the wheel is ignored, so the two don't both write
    // inertionPoint.
    if (!scroll || !touchEnabled || !scrollEnabled || isTouching || !isShownInTree()) return;
    const Vec2 centre = getParent() ? getParent()->convertToWorldSpace(getPosition()) : getPosition();
    const Size size = getContentSize();
    const Rect hit(centre.x - size.width * 0.5f, centre.y - size.height * 0.5f, size.width, size.height);
    if (!hit.containsPoint(scroll->location)) return;
    // A notch is a small flick: it adds to the glide, so fast turning carries on further
    // and turning back brakes, and the rubber band and spring-back work as for a finger.
    const float glide = scroll->notchesY * kWheelNotchScreens * screenSize.height;
    // The signs differ because the axes run in opposite directions: a positive notch moves towards
    // the top or the left end. On a screen 1000 high it adds 100 points of glide, of which the
    // first frame covers 3.5.
    if (isDirectionVertical())
        inertionPoint.y += glide;
    else
        inertionPoint.x -= glide;
    // Reached only when this view has used the notch; one outside the rectangle is left for other
    // listeners.
    event->stopPropagation();
}

// --- motion ----------------------------------------------------------------------

void SPScrollView::update(float dt)
{
    engine::Sprite::update(dt);
    engine::Sprite* content = getContainer();
    prevContainerPoint = content->getPosition();

    // A hidden view that is still moving keeps running until a frame passes without motion, and
    // only then idles.
    if (scrollSpeed == Vec2() && !isShownInTree()) return;
    // Freezes the clock, the motion and the scroll bar together.
    if (disableContentUpdate) return;

    timeCurrent += kFrameTime;
    if (isTouching) {
        previousPointDelta += kFrameTime;
    } else {
        const bool beyondTop = isDraggingTop();
        const bool beyondBottom = isDraggingBottom();
        const bool beyondLeft = isDraggingLeft();
        const bool beyondRight = isDraggingRight();
        float sx = std::fabs(inertionPoint.x * kGlideRate);
        float sy = std::fabs(inertionPoint.y * kGlideRate);
        const float viewHeight = getContentSize().height;
        Vec2 raw = trackingNode->getPosition();
        bool sprang = true;

        // The spring takes over once a glide step is at most 2 points, that is at about 57 points
        // left; until then a flick may run on past the end. The pull follows the displayed
        // overshoot: 100 raw points show as 35, and with dt = 0.016 the raw position moves back 35
        // * 22.5 * 0.016 = 12.6.
        if (isDirectionVertical() && beyondTop && sy <= 2.f) {
            raw.y += (viewHeight - content->getPositionY()) * kSpringBackRate * dt;
            raw.x = 0.f;
        } else if (isDirectionVertical() && beyondBottom && sy <= 2.f) {
            raw.y -= (content->getPositionY() - content->getContentSize().height) * kSpringBackRate * dt;
            raw.x = 0.f;
        } else if (isDirectionHorizontal() && beyondLeft && sx <= 2.f) {
            raw.x -= content->getPositionX() * kSpringBackRate * dt;
        } else if (isDirectionHorizontal() && beyondRight && sx <= 2.f) {
            raw.x += (getMaxRight() - content->getPositionX()) * kSpringBackRate * dt;
        } else {
            sprang = false;
        }

        if (sprang) {
            // The spring-back only ever halves its way home; within a hundredth of a point
            // the content is home, and what little glide was left is spent.
            if (std::fabs(springBackRemaining(raw)) < kSpringBackDone) {
                raw = clampToLimits(raw);
                inertionPoint = Vec2();
            }
            trackingNode->setPosition(raw);
            setContainerPosition(raw);
        } else {
            const bool vertical = isDirectionVertical();
            float i = vertical ? inertionPoint.y : inertionPoint.x;
            float s = vertical ? sy : sx;
            // Each step only takes a share of the rest and would never reach zero, so the last 2
            // points are dropped.
            if (i >= -2.f && i <= 2.f) {
                inertionPoint = Vec2();
            } else {
                const bool beyond = vertical ? (beyondTop || beyondBottom) : (beyondLeft || beyondRight);
                // Past an end the glide burns out quickly. With 1000 left, a normal frame moves 35
                // and leaves 965; here it moves 105 and leaves 750 - 105 = 645.
                if (beyond) {
                    i *= 0.75f;
                    s *= 3.f;
                }
                float& coordinate = vertical ? raw.y : raw.x;
                // What the content moves is taken off the remaining distance, so inside the limits
                // a glide covers its starting value, less the dropped rest. The sign only picks
                // the direction, as s is never negative.
                if (i > 0.f) {
                    i -= s;
                    coordinate -= s;
                } else {
                    i += s;
                    coordinate += s;
                }
                (vertical ? inertionPoint.y : inertionPoint.x) = i;
                trackingNode->setPosition(raw);
                setContainerPosition(raw);
            }
        }
    }

    // Covers only motion made within this update. Drags move the container between updates and
    // leave this at zero, so the scroll bar has to test isTouching as well.
    scrollSpeed = prevContainerPoint - content->getPosition();
    updateIndicator(dt);
}

// Only heights count, so content that overflows in width alone gets no bar. The early return also
// keeps the divisor contentHeight - viewHeight above zero further down.
void SPScrollView::updateIndicator(float dt)
{
    engine::Sprite* content = getContainer();
    const float viewHeight = getContentSize().height;
    const float contentHeight = content->getContentSize().height;
    if (!indicatorEnabled || contentHeight <= viewHeight) {
        if (indicator) {
            indicator->removeFromParent();
            indicator = nullptr;
        }
        return;
    }

    const float thickness = 0.015f * screenSize.width;
    if (!indicator) {
        indicator = engine::NineSliceSprite::create("scroll_indicator.png");
        const float imageHeight = indicator->getOriginalSize().height;
        // Scales the picture so that its original height matches the bar's thickness; the test
        // avoids a division by zero.
        if (imageHeight > 0.f) indicator->setScale(thickness / imageHeight);
        indicator->setPositionX(getContentSize().width - 0.52f * indicator->getBoundingBox().size.width +
                                indicatorPosOffset.x);
        indicator->setOpacity(255);
        indicator->setColor(kIndicatorColor);
        addChild(indicator);
    }

    const float y = content->getPositionY();
    // 0 at the top and 1 at the bottom: a view of 400 over content of 1000 at y = 700 gives 300 /
    // 600 = 0.5. Outside that span f is pinned, and the excess goes into shortening the bar.
    float f = (y - viewHeight) / (contentHeight - viewHeight);
    float over = 0.f;
    if (f > 1.f) {
        f = 1.f;
        over = std::fabs(y - contentHeight);
    } else if (f < 0.f) {
        f = 0.f;
        over = std::fabs(viewHeight - y);
    }
    // The bar shows the visible share and shrinks as the content is stretched: 400 / 1000 = 0.4,
    // and 40 points of overshoot make it 0.4 - 0.1 = 0.3. It never gets shorter than its
    // thickness.
    const float lengthFraction = std::max(0.f, viewHeight / contentHeight - over / viewHeight);
    indicator->setContentSize(
        Size(indicator->getContentSize().width, std::max(thickness, lengthFraction * viewHeight)));
    // Read back after resizing, as the bar's scale makes its extent differ from the content size
    // just set.
    const float len = indicator->getBoundingBox().size.height;
    // Leaves a margin of 1 % of the view at both ends. f = 0 puts the bar's upper edge at 0.99 of
    // the height, f = 1 its lower edge at 0.01.
    indicator->setPositionY(0.01f * viewHeight + len * 0.5f + (0.98f * viewHeight - len) * (1.f - f));

    if (scrollSpeed != Vec2() || isTouching) {
        // The running fade has to stop first, or it would go on lowering the opacity restored
        // below.
        if (indicator->getActionByTag(kIndicatorFadeTag)) indicator->stopActionByTag(kIndicatorFadeTag);
        if (indicator->getOpacity() != 255) {
            indicator->setOpacity(255);
            indicatorIdleTime = 0.2f;
        }
        return;
    }
    // Counts down only while the content is still and untouched. The tag test keeps a fade in
    // progress from being started anew each frame.
    indicatorIdleTime -= dt;
    if (indicatorIdleTime <= 0.f && indicator->getOpacity() > 0 &&
        !indicator->getActionByTag(kIndicatorFadeTag)) {
        engine::Action* fade = engine::FadeOut::create(0.2f);
        fade->setTag(kIndicatorFadeTag);
        indicator->runAction(fade);
    }
}

// --- drawing ---------------------------------------------------------------------

Rect SPScrollView::getScissorRect() const
{
    // The origin is a world point already; only the extent still needs every scale on
    // the way up (so the clip follows a view inside a scaled screen).
    const Vec2 origin = convertToWorldSpace(clipRect.origin);
    // For example, a view scaled 0.5 inside a parent scaled 2 keeps its width: 300 * 0.5 * 2 =
    // 300. clippingScaleSize stretches the extent only and leaves the origin where it is.
    float sx = clippingScaleSize.width, sy = clippingScaleSize.height;
    for (const engine::Node* node = this; node; node = node->getParent()) {
        sx *= node->getScaleX();
        sy *= node->getScaleY();
    }
    return Rect(origin.x, origin.y, sx * clipRect.size.width, sy * clipRect.size.height);
}

void SPScrollView::visit(engine::Renderer& renderer, const engine::AffineTransform& parentTransform,
                         std::uint32_t parentFlags)
{
    if (!isVisible()) return;
    // dontVisit turns off just the clipping here; the view and its children are still drawn.
    if (dontVisit || !clippingEnabled) {
        engine::Sprite::visit(renderer, parentTransform, parentFlags);
        return;
    }
    // Begin and End have to stay paired around the children's drawing, so a return added between
    // them would leave the clip open.
    engine::ScissorCommand begin;
    begin.step = engine::ScissorCommand::Step::Begin;
    begin.rect = getScissorRect();
    renderer.addScissor(begin, getGlobalZOrder());
    engine::Sprite::visit(renderer, parentTransform, parentFlags);
    engine::ScissorCommand end;
    end.step = engine::ScissorCommand::Step::End;
    renderer.addScissor(end, getGlobalZOrder());
}
