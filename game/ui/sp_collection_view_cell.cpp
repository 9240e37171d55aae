/*
 * Builds a cell's title label and selection background on demand, lays them out against the cell's
 * content size and plays its appear, move and delete animations. A part exists once its getter has
 * run, and `updateContent` then keeps it centred. All three animations end in a completion call
 * chained by `thenCall`.
 */
#include "game/ui/sp_collection_view_cell.h"

#include "engine/action/actions.h"
#include "engine/render/texture2d.h"
#include "engine/scene/label.h"

using engine::Rect;
using engine::Vec2;

SPCollectionViewCell* SPCollectionViewCell::create()
{
    auto* cell = new SPCollectionViewCell();
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

bool SPCollectionViewCell::init()
{
    // An untextured sprite reports a failed init, yet it is a valid, empty node.
    engine::Sprite::init();
    return true;
}

// Reads the two fields directly, not through their getters, so a cell that never asked for a label
// or background gets none here. With a content size of 200 by 80, both parts are placed at (100,
// 40).
void SPCollectionViewCell::updateContent()
{
    setOpacity(0);
    const engine::Size size = getContentSize();
    if (titleLabel) titleLabel->setPosition(size.width * 0.5f, size.height * 0.5f);
    if (selectBackground) {
        selectBackground->setTextureRect(Rect(0.f, 0.f, size.width, size.height));
        selectBackground->setPosition(size.width * 0.5f, size.height * 0.5f);
    }
}

engine::Label* SPCollectionViewCell::getTitleLabel()
{
    // The new label has no position yet; the next `updateContent` centres it.
    if (!titleLabel) {
        titleLabel = engine::Label::createWithSystemFont("", "", 100.f);
        titleLabel->setHorizontalAlignment(engine::TextHAlignment::CENTER);
        addChild(titleLabel);
    }
    return titleLabel;
}

engine::Sprite* SPCollectionViewCell::getSelectBackground()
{
    if (!selectBackground) {
        const engine::Size size = getContentSize();
        selectBackground = engine::Sprite::create();
        selectBackground->setOpacity(0);
        selectBackground->setTextureRect(Rect(0.f, 0.f, size.width, size.height));
        selectBackground->setPosition(size.width * 0.5f, size.height * 0.5f);
        addChild(selectBackground);
    }
    return selectBackground;
}

namespace {

// The lambda keeps its own copy of `completion`, since it runs long after the caller's reference
// may be gone. An empty one is allowed.
engine::Action* thenCall(engine::FiniteTimeAction* action, const SPCollectionViewCell::Completion& completion)
{
    return engine::Sequence::create(action, engine::CallFunc::create([completion] {
                                        if (completion) completion();
                                    }),
                                    nullptr);
}

}  // namespace

void SPCollectionViewCell::animationAppearCell(const Completion& completion)
{
    setScale(0.f);
    runAction(thenCall(engine::EaseElasticOut::create(engine::ScaleTo::create(0.55f, 1.f), 1.f), completion));
}

void SPCollectionViewCell::animateMoveCell(const Vec2& target, const Completion& completion)
{
    runAction(
        thenCall(engine::EaseElasticInOut::create(engine::MoveTo::create(0.7f, target), 1.4f), completion));
}

void SPCollectionViewCell::animateDeleteCell(const Completion& completion)
{
    // The cell stays in its parent at scale 0 afterwards; taking it out is up to `completion`.
    runAction(thenCall(engine::EaseIn::create(engine::ScaleTo::create(0.25f, 0.f), 1.5f), completion));
}
