#pragma once

#include "engine/input/event.h"
#include "host/pad_button.h"

// Hears the keys and gamepads the desktop's input receives, as the player used
// them, to turn them into what the game understands: drags of the platform, taps
// on buttons and the back key.
class ControlsListener {
public:
    virtual ~ControlsListener() = default;

    virtual void keyChanged(engine::KeyCode key, bool pressed) = 0;
    // Pads are numbered from 1 in the order they were plugged in; a number freed by
    // an unplugged pad goes to the next one.
    virtual void padButtonChanged(int pad, PadButton button, bool pressed) = 0;
    // The left stick's sideways tilt, -1 (full left) to 1.
    virtual void padStickMoved(int pad, float tilt) = 0;
    // Whatever the pad held is let go.
    virtual void padDisconnected(int pad) = 0;
    // The player touched the screen or pressed the mouse: the pointer is in use again.
    virtual void pointerPressed() = 0;
};
