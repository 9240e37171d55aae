#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/base/ref_ptr.h"

namespace engine {
class Event;
class EventListener;
class Node;
class Touch;
}  // namespace engine

// Which touch listener a gesture uses.
enum TOUCH_TYPE {
    TOUCH_TYPE_ONE_BY_ONE = 1,
    TOUCH_TYPE_ALL_AT_ONCE = 2,
};

// Recognises swipes and taps on a node: a finger that travels more than a tenth of the
// screen's width (or height-wise the same distance) swipes once, in the direction it
// went; a finger lifted before that taps. The node's own touch handling is left to the
// hooks. The caller owns the gesture, which takes its listener off the node when it goes.
class SPGesture {
public:
    // Swipe directions, as the finger moved.
    enum { SWIPE_RIGHT = 1, SWIPE_LEFT = 2, SWIPE_UP = 3, SWIPE_DOWN = 4 };

    using TouchBegan = std::function<bool(engine::Touch*, engine::Event*)>;
    using TouchHook = std::function<void(engine::Touch*, engine::Event*)>;
    using TouchesHook = std::function<void(const std::vector<engine::Touch*>&, engine::Event*)>;

    // One touch at a time.
    explicit SPGesture(engine::Node* node);
    // Any type but the two listed attaches nothing.
    SPGesture(engine::Node* node, int touchType);
    virtual ~SPGesture();
    SPGesture(const SPGesture&) = delete;
    SPGesture& operator=(const SPGesture&) = delete;

    // One touch at a time. Without a began hook every touch is claimed.
    TouchBegan onTouchBegan;
    TouchHook onTouchMoved;
    TouchHook onTouchEnded;
    std::function<void(const engine::Vec2& location)> onTap;
    std::function<void(int direction)> onSwipe;
    // All touches at once: each touch swipes once, or ends without swiping.
    TouchesHook onTouchesBegan;
    TouchesHook onTouchesMoved;
    TouchesHook onTouchesEnded;
    std::function<void(engine::Touch* touch, int direction)> onMultiTouchSwipe;
    std::function<void(engine::Touch* touch)> onMultiTouchEnd;

    float getSwipeThreshold() const { return swipeThreshold_; }
    bool isSwipeArmed() const { return swipeArmed_; }

private:
    void attachOneByOne(engine::Node* node);
    void attachAllAtOnce(engine::Node* node);
    // The direction of a move from `start` to `now`, or 0 while it is too short.
    int directionOf(const engine::Vec2& start, const engine::Vec2& now) const;
    bool isFollowed(int id) const;
    void stopFollowing(int id);
    // Calls `hook` (when set) and says whether this gesture outlived it. A handler may
    // close the screen that owns the gesture (a tap on "close"): the hook runs from a
    // copy, and after it nothing of the gesture may be touched.
    template <typename Hook, typename... Args>
    bool callOut(const Hook& hook, Args&&... args)
    {
        if (!hook) return true;
        const std::weak_ptr<const bool> alive = alive_;
        const Hook copy = hook;
        copy(std::forward<Args>(args)...);
        return !alive.expired();
    }

    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
    bool swipeArmed_ = false;
    std::vector<int> followed_;
    float swipeThreshold_ = 0.f;
    engine::RefPtr<engine::EventListener> listener_;
};
