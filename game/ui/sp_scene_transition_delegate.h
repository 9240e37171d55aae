#pragma once

namespace engine {
class TransitionScene;
}

// Hears a slide transition start and finish. Both do nothing unless overridden.
class SPSceneTransitionDelegate {
public:
    virtual ~SPSceneTransitionDelegate() = default;
    virtual void transitionFinished(engine::TransitionScene* /*transition*/) {}
    virtual void transitionWillStart(engine::TransitionScene* /*transition*/) {}
};
