/*
 * Builds the move that brings a scene in from the left over one window width, eased at both ends,
 * with the delegate told when the action is requested and again when the move has run out.
 */
#include "game/ui/sp_scene_transition_slide_in_l.h"

#include "engine/action/action_ease.h"
#include "engine/action/action_instant.h"
#include "engine/action/action_interval.h"
#include "engine/action/action_move.h"
#include "engine/scene/director.h"
#include "game/ui/sp_scene_transition_delegate.h"

namespace {

constexpr float kEaseRate = 2.5f;

}  // namespace

SPSceneTransitionSlideInL* SPSceneTransitionSlideInL::create(float duration, engine::Scene* scene)
{
    auto* transition = new SPSceneTransitionSlideInL();
    if (transition->initWithDuration(duration, scene)) {
        transition->autorelease();
        return transition;
    }
    delete transition;
    return nullptr;
}

engine::ActionInterval* SPSceneTransitionSlideInL::action()
{
    if (delegate_) delegate_->transitionWillStart(this);
    // Coming from the left it must be drawn over the scene it covers.
    setInSceneOnTop(true);
    const float width = engine::Director::getInstance()->getWinSize().width;
    auto* move =
        engine::EaseInOut::create(engine::MoveBy::create(duration_, engine::Vec2(width, 0.f)), kEaseRate);
    // The count goes up before the delegate is called, so a delegate that reads it there already
    // finds this slide included.
    auto* done = engine::CallFunc::create([this] {
        ++actionCount_;
        if (delegate_) delegate_->transitionFinished(this);
    });
    return engine::Sequence::createWithTwoActions(move, done);
}
