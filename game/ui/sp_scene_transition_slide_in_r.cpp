/*
 * Builds the move that brings a scene in from the right, a shift of minus one window width eased
 * at both ends, with the delegate told when the action is requested and again when the move has
 * run out.
 */
#include "game/ui/sp_scene_transition_slide_in_r.h"

#include "engine/action/action_ease.h"
#include "engine/action/action_instant.h"
#include "engine/action/action_interval.h"
#include "engine/action/action_move.h"
#include "engine/scene/director.h"
#include "game/ui/sp_scene_transition_delegate.h"

namespace {

constexpr float kEaseRate = 2.5f;

}  // namespace

SPSceneTransitionSlideInR* SPSceneTransitionSlideInR::create(float duration, engine::Scene* scene)
{
    auto* transition = new SPSceneTransitionSlideInR();
    if (transition->initWithDuration(duration, scene)) {
        transition->autorelease();
        return transition;
    }
    delete transition;
    return nullptr;
}

engine::ActionInterval* SPSceneTransitionSlideInR::action()
{
    if (delegate_) delegate_->transitionWillStart(this);
    const float width = engine::Director::getInstance()->getWinSize().width;
    auto* move =
        engine::EaseInOut::create(engine::MoveBy::create(duration_, engine::Vec2(-width, 0.f)), kEaseRate);
    // Runs as the second half of the sequence, after the move; the count is raised first, so the
    // delegate reads a total that includes this slide.
    auto* done = engine::CallFunc::create([this] {
        ++actionCount_;
        if (delegate_) delegate_->transitionFinished(this);
    });
    return engine::Sequence::createWithTwoActions(move, done);
}
