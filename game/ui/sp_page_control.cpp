/*
 * Draws a row of page dots and marks one of them as active. The dots hang under `dotHolder_`,
 * which is as large as the row, and `dots_` lists the same sprites for recolouring. Each dot's tag
 * is its page index, which ties the lookup and `setActiveDot` to the order of creation. Building
 * the row marks no dot, so `setActiveDot` has to follow.
 */
#include "game/ui/sp_page_control.h"

#include "engine/action/action_interval.h"
#include "engine/action/action_scale.h"
#include "engine/action/action_tint.h"
#include "engine/scene/director.h"

using engine::Rect;
using engine::Size;
using engine::Sprite;

namespace {

constexpr float kDotSide = 20.f;
constexpr std::uint8_t kPlainDotOpacity = 200;
constexpr float kInactiveScale = 0.8f;
constexpr float kAnimation = 0.3f;

}  // namespace

SPPageControl* SPPageControl::create(int count)
{
    return create(count, std::string());
}

SPPageControl* SPPageControl::create(int count, const std::string& dotImagePath)
{
    auto* control = new SPPageControl();
    if (control->initWithCount(count, dotImagePath)) {
        control->autorelease();
        return control;
    }
    delete control;
    return nullptr;
}

bool SPPageControl::initWithCount(int count, const std::string& dotImagePath)
{
    init();  // an untextured sprite: nothing of its own is drawn
    dotImagePath_ = dotImagePath;
    addIndicatorDots(count);
    return true;
}

void SPPageControl::addIndicatorDots(int count)
{
    // The old dots go with their holder, so `dots_` must be emptied too or `setActiveDot` would
    // reach sprites that have left the row.
    if (dotHolder_) {
        removeChild(dotHolder_);
        dots_.clear();
    }
    dotHolder_ = Sprite::create();
    addChild(dotHolder_);
    const float spacing = 0.05f * engine::Director::getInstance()->getVisibleSize().width;
    Size dotSize(kDotSide, kDotSide);
    for (int i = 0; i < count; ++i) {
        Sprite* dot = nullptr;
        if (!dotImagePath_.empty()) dot = Sprite::create(dotImagePath_);
        // Reached without an image path, or when no sprite could be made from it: a plain red
        // square stands in.
        if (!dot) {
            dot = Sprite::create();
            dot->setTextureRect(Rect(0.f, 0.f, kDotSide, kDotSide));
            dot->setColor(engine::Color3B::RED);
            dot->setOpacity(kPlainDotOpacity);
        }
        dotSize = dot->getContentSize();
        dot->setTag(i);
        // Places the dot by its centre. With dots 20 wide and a spacing of 50, the centres are at
        // 10, 80 and 150.
        dot->setPosition(dotSize.width * 0.5f + (dotSize.width + spacing) * static_cast<float>(i),
                         dotSize.height * 0.5f);
        dotHolder_->addChild(dot);
        dots_.push_back(dot);
    }
    // Gaps lie only between dots: three dots of 20 with a spacing of 50 give 2 * 50 + 3 * 20 =
    // 160. Without the check, a count of 0 would give a negative width.
    const float rowWidth =
        count > 0 ? spacing * static_cast<float>(count - 1) + dotSize.width * static_cast<float>(count) : 0.f;
    dotHolder_->setTextureRect(Rect(0.f, 0.f, rowWidth, dotSize.height));
    dotHolder_->setOpacity(0);
}

Sprite* SPPageControl::getIndocatorDotByIndex(int index) const
{
    if (!dotHolder_) return nullptr;
    // The cast holds because only sprites are added to the holder here.
    return static_cast<Sprite*>(dotHolder_->getChildByTag(index));
}

// An index that matches no tag leaves every dot inactive. Opacity isn't changed in either branch.
void SPPageControl::setActiveDot(int index, bool animated)
{
    for (Sprite* dot : dots_) {
        const bool active = dot->getTag() == index;
        const engine::Color3B& color = active ? activeColor_ : inactiveColor_;
        const float scale = active ? 1.f : kInactiveScale;
        if (animated) {
            dot->runAction(engine::Spawn::createWithTwoActions(engine::TintTo::create(kAnimation, color),
                                                               engine::ScaleTo::create(kAnimation, scale)));
        } else {
            dot->setColor(color);
            dot->setScale(scale);
        }
    }
}
