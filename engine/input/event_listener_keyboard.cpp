/*
 * Makes autoreleased keyboard listeners; a clone starts from a fresh one and takes over just the
 * two callbacks, not registration or priority.
 */
#include "engine/input/event_listener_keyboard.h"

namespace engine {

EventListenerKeyboard* EventListenerKeyboard::create()
{
    auto* listener = new EventListenerKeyboard();
    listener->autorelease();
    return listener;
}

EventListenerKeyboard* EventListenerKeyboard::clone() const
{
    EventListenerKeyboard* copy = create();
    copy->onKeyPressed = onKeyPressed;
    copy->onKeyReleased = onKeyReleased;
    return copy;
}

}  // namespace engine
