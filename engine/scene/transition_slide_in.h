#pragma once

#include "engine/scene/transition_scene.h"

namespace engine {

class ActionInterval;

// The incoming scene slides in over the outgoing one, from one side of the window to
// its place, over the duration.
class TransitionSlideIn : public TransitionScene {
public:
    void onEnter() override;

    // The incoming scene's move from where `placeInScene` put it to its place.
    // Subclasses may ease it differently or add steps; the handover follows it.
    virtual ActionInterval* action();

protected:
    TransitionSlideIn() = default;

    // Where the incoming scene starts: a window width to the side.
    virtual Vec2 startOffset() const = 0;
};

// Slides in from the left edge.
class TransitionSlideInL : public TransitionSlideIn {
public:
    static TransitionSlideInL* create(float duration, Scene* scene);

protected:
    TransitionSlideInL() = default;
    Vec2 startOffset() const override;
};

// Slides in from the right edge.
class TransitionSlideInR : public TransitionSlideIn {
public:
    static TransitionSlideInR* create(float duration, Scene* scene);

protected:
    TransitionSlideInR() = default;
    Vec2 startOffset() const override;
};

}  // namespace engine
