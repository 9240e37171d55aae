#include "game/ui/sp_gesture.h"

#include <algorithm>

#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener_touch.h"
#include "engine/input/touch.h"
#include "engine/scene/director.h"
#include "engine/scene/node.h"

using engine::Touch;
using engine::Vec2;

namespace {

constexpr float kSwipeShareOfScreenWidth = 0.1f;

}  // namespace

SPGesture::SPGesture(engine::Node* node) : SPGesture(node, TOUCH_TYPE_ONE_BY_ONE) {}

// The threshold is read once, here: a visible width of 1000 gives 100, and a later change of the
// visible size doesn't alter it. A null node or an unlisted type leaves `listener_` empty, which
// the destructor allows for.
SPGesture::SPGesture(engine::Node* node, int touchType)
    : swipeThreshold_(kSwipeShareOfScreenWidth * engine::Director::getInstance()->getVisibleSize().width)
{
    if (!node) return;
    if (touchType == TOUCH_TYPE_ONE_BY_ONE) attachOneByOne(node);
    if (touchType == TOUCH_TYPE_ALL_AT_ONCE) attachAllAtOnce(node);
}

SPGesture::~SPGesture()
{
    // Gone already when the node went first; removing it again is harmless.
    if (listener_)
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(listener_.get());
}

void SPGesture::attachOneByOne(engine::Node* node)
{
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* touch, engine::Event* event) {
        swipeArmed_ = true;
        if (!onTouchBegan) return true;
        const TouchBegan hook = onTouchBegan;
        return hook(touch, event);
    };
    listener->onTouchMoved = [this](Touch* touch, engine::Event* event) {
        if (!callOut(onTouchMoved, touch, event) || !swipeArmed_) return;
        const int direction = directionOf(touch->getStartLocation(), touch->getLocation());
        if (direction == 0) return;
        swipeArmed_ = false;
        callOut(onSwipe, direction);
    };
    const auto ended = [this](Touch* touch, engine::Event* event) {
        if (!callOut(onTouchEnded, touch, event)) return;
        const bool tapped = swipeArmed_;
        swipeArmed_ = false;
        if (tapped) callOut(onTap, touch->getLocation());
    };
    listener->onTouchEnded = ended;
    listener->onTouchCancelled = ended;
    node->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
    listener_ = listener;
}

void SPGesture::attachAllAtOnce(engine::Node* node)
{
    auto* listener = engine::EventListenerTouchAllAtOnce::create();
    listener->onTouchesBegan = [this](const std::vector<Touch*>& touches, engine::Event* event) {
        if (!callOut(onTouchesBegan, touches, event)) return;
        for (Touch* touch : touches)
            if (!isFollowed(touch->getId())) followed_.push_back(touch->getId());
    };
    listener->onTouchesMoved = [this](const std::vector<Touch*>& touches, engine::Event* event) {
        if (!callOut(onTouchesMoved, touches, event)) return;
        for (Touch* touch : touches) {
            if (!isFollowed(touch->getId())) continue;
            const int direction = directionOf(touch->getStartLocation(), touch->getLocation());
            if (direction == 0) continue;
            stopFollowing(touch->getId());
            if (!callOut(onMultiTouchSwipe, touch, direction)) return;
        }
    };
    const auto ended = [this](const std::vector<Touch*>& touches, engine::Event* event) {
        if (!callOut(onTouchesEnded, touches, event)) return;
        for (Touch* touch : touches) {
            if (!isFollowed(touch->getId())) continue;
            stopFollowing(touch->getId());
            if (!callOut(onMultiTouchEnd, touch)) return;
        }
    };
    listener->onTouchesEnded = ended;
    listener->onTouchesCancelled = ended;
    node->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
    listener_ = listener;
}

// The horizontal distance is tested first, so a diagonal move past the threshold both ways is a
// left or right swipe. With a threshold of 100, going from (500, 500) to (350, 200) gives d =
// (150, 300) and returns `SWIPE_LEFT`. A distance of exactly 100 still returns 0. Y grows upwards
// here, so a positive `d.y` means down.
int SPGesture::directionOf(const Vec2& start, const Vec2& now) const
{
    const Vec2 d = start - now;
    if (d.x > swipeThreshold_) return SWIPE_LEFT;
    if (d.x < -swipeThreshold_) return SWIPE_RIGHT;
    if (d.y > swipeThreshold_) return SWIPE_DOWN;
    if (d.y < -swipeThreshold_) return SWIPE_UP;
    return 0;
}

bool SPGesture::isFollowed(int id) const
{
    return std::find(followed_.begin(), followed_.end(), id) != followed_.end();
}

void SPGesture::stopFollowing(int id)
{
    followed_.erase(std::remove(followed_.begin(), followed_.end(), id), followed_.end());
}
