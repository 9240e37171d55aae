#pragma once

#include <functional>
#include <vector>

#include "engine/input/event_listener.h"

namespace engine {

class Event;
class Touch;

// Asked about each touch on its own. Returning true from began claims the touch: its
// moved, ended and cancelled then come to this listener (and only to listeners that
// claimed it). A swallowing listener keeps a touch it claimed from every listener after it.
class EventListenerTouchOneByOne : public EventListener {
public:
    using TouchBegan = std::function<bool(Touch*, Event*)>;
    using TouchCallback = std::function<void(Touch*, Event*)>;

    static EventListenerTouchOneByOne* create();

    void setSwallowTouches(bool swallow) { swallowTouches_ = swallow; }
    bool isSwallowTouches() const { return swallowTouches_; }

    bool checkAvailable() const override { return static_cast<bool>(onTouchBegan); }
    EventListenerTouchOneByOne* clone() const override;

    TouchBegan onTouchBegan;
    TouchCallback onTouchMoved;
    TouchCallback onTouchEnded;
    TouchCallback onTouchCancelled;

    bool claims(const Touch* touch) const;
    const std::vector<Touch*>& getClaimedTouches() const { return claimedTouches_; }

protected:
    EventListenerTouchOneByOne() : EventListener(Type::TOUCH_ONE_BY_ONE) {}

private:
    friend class EventDispatcher;

    bool swallowTouches_ = false;
    std::vector<Touch*> claimedTouches_;  // retained while claimed
};

// Gets every touch of an event that no one-by-one listener swallowed, all together.
class EventListenerTouchAllAtOnce : public EventListener {
public:
    using TouchesCallback = std::function<void(const std::vector<Touch*>&, Event*)>;

    static EventListenerTouchAllAtOnce* create();

    bool checkAvailable() const override;
    EventListenerTouchAllAtOnce* clone() const override;

    TouchesCallback onTouchesBegan;
    TouchesCallback onTouchesMoved;
    TouchesCallback onTouchesEnded;
    TouchesCallback onTouchesCancelled;

protected:
    EventListenerTouchAllAtOnce() : EventListener(Type::TOUCH_ALL_AT_ONCE) {}
};

}  // namespace engine
