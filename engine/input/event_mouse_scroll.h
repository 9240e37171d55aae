#pragma once

#include "engine/base/geometry.h"

namespace engine {

// The desktop's mouse wheel. Hosts that have one send it as a custom event of this name
// whose user data points at a `MouseScroll`; phones never send it.
inline constexpr const char* kMouseScrollEventName = "engine.mouse_scroll";

struct MouseScroll {
    // Where the pointer is, in world points.
    Vec2 location;
    // Notches turned; positive away from the user (the content above comes into view).
    float notchesY = 0.f;
};

}  // namespace engine
