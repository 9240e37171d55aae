/*
 * Creates and copies both kinds of touch listener, and looks up which touches a one-by-one
 * listener has claimed.
 */
#include "engine/input/event_listener_touch.h"

#include <algorithm>

#include "engine/input/touch.h"

namespace engine {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create()
{
    auto* listener = new EventListenerTouchOneByOne();
    listener->autorelease();
    return listener;
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::clone() const
{
    EventListenerTouchOneByOne* copy = create();
    copy->onTouchBegan = onTouchBegan;
    copy->onTouchMoved = onTouchMoved;
    copy->onTouchEnded = onTouchEnded;
    copy->onTouchCancelled = onTouchCancelled;
    // Claims are not copied: each claimed touch is retained on behalf of the original's list. The
    // enabled flag is not carried over either, so a copy starts enabled.
    copy->swallowTouches_ = swallowTouches_;
    return copy;
}

// Compares pointers, not ids: another Touch object with the same id does not count as claimed.
bool EventListenerTouchOneByOne::claims(const Touch* touch) const
{
    return std::find(claimedTouches_.begin(), claimedTouches_.end(), touch) != claimedTouches_.end();
}

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::create()
{
    auto* listener = new EventListenerTouchAllAtOnce();
    listener->autorelease();
    return listener;
}

bool EventListenerTouchAllAtOnce::checkAvailable() const
{
    // No began callback is required here, unlike for a one-by-one listener.
    return onTouchesBegan || onTouchesMoved || onTouchesEnded || onTouchesCancelled;
}

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::clone() const
{
    EventListenerTouchAllAtOnce* copy = create();
    copy->onTouchesBegan = onTouchesBegan;
    copy->onTouchesMoved = onTouchesMoved;
    copy->onTouchesEnded = onTouchesEnded;
    copy->onTouchesCancelled = onTouchesCancelled;
    return copy;
}

}  // namespace engine
