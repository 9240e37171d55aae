/*
 * Builds autoreleased listeners for named events; cloning goes back through create, so a copy
 * takes the name and callback but starts enabled and unregistered.
 */
#include "engine/input/event_listener_custom.h"

namespace engine {

EventListenerCustom* EventListenerCustom::create(const std::string& eventName,
                                                 const std::function<void(EventCustom*)>& callback)
{
    auto* listener = new EventListenerCustom();
    listener->listenerId_ = eventName;
    listener->onEvent = callback;
    listener->autorelease();
    return listener;
}

EventListenerCustom* EventListenerCustom::clone() const
{
    return create(listenerId_, onEvent);
}

}  // namespace engine
