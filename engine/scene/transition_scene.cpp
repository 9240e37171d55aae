/*
 * Draws two scenes together while one gives way to the other, and sees that they get their enter
 * and exit calls. Initialisation stores the incoming scene, onEnter starts it, and visit draws
 * both until finish asks the Director to put the incoming scene in place. onExit then reads the
 * flag that finish sets to tell a completed handover from an interruption.
 */
#include "engine/scene/transition_scene.h"

#include "engine/scene/director.h"

namespace engine {

TransitionScene* TransitionScene::create(float duration, Scene* scene)
{
    auto* transition = new TransitionScene();
    if (transition->initWithDuration(duration, scene)) {
        transition->autorelease();
        return transition;
    }
    delete transition;
    return nullptr;
}

bool TransitionScene::initWithDuration(float duration, Scene* scene)
{
    if (!scene || !Scene::init()) return false;
    duration_ = duration;
    inScene_ = scene;
    return true;
}

void TransitionScene::setOutgoingScene(Scene* scene, bool cleanup)
{
    // With one scene in both roles, visit would draw it twice and onExit would stop it as the
    // outgoing one.
    if (scene == inScene_.get()) return;
    outScene_ = scene;
    cleanupOutScene_ = cleanup;
}

void TransitionScene::onEnter()
{
    Scene::onEnter();
    if (outScene_) outScene_->onExitTransitionDidStart();
    // The incoming scene runs (its actions and schedules too) while it comes in.
    if (!inScene_->isRunning()) inScene_->onEnter();
}

void TransitionScene::finish()
{
    if (finished_) return;
    // Set before replaceScene, so that an onExit reached through that call sees a completed
    // handover and not an interruption.
    finished_ = true;
    Director::getInstance()->replaceScene(inScene_.get());
}

void TransitionScene::onExit()
{
    Scene::onExit();
    if (outScene_ && outScene_->isRunning()) {
        outScene_->onExit();
        if (cleanupOutScene_) outScene_->cleanup();
    }
    outScene_.reset();
    if (!inScene_->isRunning()) return;
    if (finished_) {
        inScene_->onEnterTransitionDidFinish();
    } else {
        // Interrupted: the incoming scene never took over, so it leaves with the transition.
        inScene_->onExitTransitionDidStart();
        inScene_->onExit();
        inScene_->cleanup();
    }
}

void TransitionScene::visit(Renderer& renderer, const AffineTransform& parentTransform,
                            std::uint32_t parentFlags)
{
    Scene::visit(renderer, parentTransform, parentFlags);
    Scene* below = inSceneOnTop_ ? outScene_.get() : inScene_.get();
    Scene* above = inSceneOnTop_ ? inScene_.get() : outScene_.get();
    if (below) below->visit(renderer, getModelViewTransform(), parentFlags);
    if (above) above->visit(renderer, getModelViewTransform(), parentFlags);
}

}  // namespace engine
