/*
 * Puts the incoming scene one window width off to the side and runs a move on it that ends in the
 * handover. The base onEnter comes first, then the offset, then the action; the side comes from
 * the startOffset of the concrete class.
 */
#include "engine/scene/transition_slide_in.h"

#include "engine/action/action_ease.h"
#include "engine/action/action_instant.h"
#include "engine/action/action_interval.h"
#include "engine/action/action_move.h"
#include "engine/scene/director.h"

namespace engine {

namespace {

template <typename T>
T* createTransition(T* transition, float duration, Scene* scene)
{
    if (transition->initWithDuration(duration, scene)) {
        transition->autorelease();
        return transition;
    }
    delete transition;
    return nullptr;
}

}  // namespace

void TransitionSlideIn::onEnter()
{
    TransitionScene::onEnter();
    // It comes to rest where it stood before.
    inScene_->setPosition(inScene_->getPosition() + startOffset());
    ActionInterval* move = action();
    inScene_->runAction(Sequence::createWithTwoActions(move, CallFunc::create([this] { finish(); })));
}

ActionInterval* TransitionSlideIn::action()
{
    // Undoes the offset that onEnter added, so both calls of startOffset must agree: in a window
    // 800 wide, the left variant starts 800 left of its place and moves by +800.
    return EaseOut::create(MoveBy::create(duration_, -startOffset()), 2.f);
}

TransitionSlideInL* TransitionSlideInL::create(float duration, Scene* scene)
{
    return createTransition(new TransitionSlideInL(), duration, scene);
}

Vec2 TransitionSlideInL::startOffset() const
{
    return Vec2(-Director::getInstance()->getWinSize().width, 0.f);
}

TransitionSlideInR* TransitionSlideInR::create(float duration, Scene* scene)
{
    return createTransition(new TransitionSlideInR(), duration, scene);
}

Vec2 TransitionSlideInR::startOffset() const
{
    return Vec2(Director::getInstance()->getWinSize().width, 0.f);
}

}  // namespace engine
