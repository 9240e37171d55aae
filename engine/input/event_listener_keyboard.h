/*
 * Holds separate callbacks for key press and key release.
 */
#pragma once

#include <functional>

#include "engine/input/event.h"
#include "engine/input/event_listener.h"

namespace engine {

class EventListenerKeyboard : public EventListener {
public:
    using KeyCallback = std::function<void(KeyCode, Event*)>;

    static EventListenerKeyboard* create();

    // One callback is enough, so the other may be empty: test it before invoking, since calling an
    // empty std::function throws.
    bool checkAvailable() const override { return onKeyPressed || onKeyReleased; }
    EventListenerKeyboard* clone() const override;

    KeyCallback onKeyPressed;
    KeyCallback onKeyReleased;

protected:
    EventListenerKeyboard() : EventListener(Type::KEYBOARD) {}
};

}  // namespace engine
