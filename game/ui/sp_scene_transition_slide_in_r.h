#pragma once

#include "engine/scene/transition_slide_in.h"

class SPSceneTransitionDelegate;

// The incoming scene slides in from the right, eased in and out, and a delegate hears
// the slide start and finish.
class SPSceneTransitionSlideInR : public engine::TransitionSlideInR {
public:
    static SPSceneTransitionSlideInR* create(float duration, engine::Scene* scene);

    engine::ActionInterval* action() override;

    SPSceneTransitionDelegate* getDelegate() const { return delegate_; }
    void setDelegate(SPSceneTransitionDelegate* delegate) { delegate_ = delegate; }
    // How many slides have run to their end.
    int getActionCount() const { return actionCount_; }

protected:
    SPSceneTransitionSlideInR() = default;

private:
    SPSceneTransitionDelegate* delegate_ = nullptr;
    int actionCount_ = 0;
};
