/*
 * Pairs an event name, kept in the base's listener id, with one callback that receives the custom
 * event.
 */
#pragma once

#include <functional>
#include <string>

#include "engine/input/event_listener.h"

namespace engine {

class EventCustom;

// Called for custom events of one name.
class EventListenerCustom : public EventListener {
public:
    static EventListenerCustom* create(const std::string& eventName,
                                       const std::function<void(EventCustom*)>& callback);

    // An empty callback makes the listener unavailable, even if it has a name.
    bool checkAvailable() const override { return static_cast<bool>(onEvent); }
    EventListenerCustom* clone() const override;

    std::function<void(EventCustom*)> onEvent;

protected:
    EventListenerCustom() : EventListener(Type::CUSTOM) {}
};

}  // namespace engine
