/*
 * Builds a cover stacked from back to front: a black sprite, a dimmed logo, a second logo picture
 * that fills over it, and on top the base layer's background sprite, reused as a black curtain.
 * init() creates the stack and starts two independent actions, the fill and the curtain, which
 * stay in step because both are timed from kFillSeconds.
 */
#include "game/app/loading_layer.h"

#include "engine/action/actions.h"
#include "engine/scene/progress_timer.h"
#include "engine/scene/sprite.h"

namespace {

constexpr int kZBackdrop = 1111;
constexpr float kLogoWidthShare = 0.4f;
constexpr std::uint8_t kLogoOpacity = 200;
constexpr float kDipSeconds = 0.5f;
constexpr float kOpenSeconds = 0.25f;

}  // namespace

LoadingLayer* LoadingLayer::create()
{
    auto* layer = new LoadingLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LoadingLayer::init()
{
    if (!GameLayer::init()) return false;
    const engine::Size size = getContentSize();
    const engine::Vec2 centre(size.width / 2.f, size.height / 2.f);

    blackCover = engine::Sprite::create();
    blackCover->setTextureRect(engine::Rect(engine::Vec2::ZERO, size));
    blackCover->setPosition(centre);
    blackCover->setColor(engine::Color3B::BLACK);
    addChild(blackCover, 0);

    logo = engine::Sprite::create("loading/01logo.png");
    const float logoWidth = logo->getContentSize().width;
    // The logo takes 40% of the container's width: a container 1000 wide and a picture 500 wide
    // give a scale of 0.8. The check avoids dividing by a zero width.
    if (logoWidth > 0.f) logo->setScale(kLogoWidthShare * getContainer()->getContentSize().width / logoWidth);
    logo->setPosition(centre);
    logo->setOpacity(kLogoOpacity);
    addChild(logo);

    logoFill = engine::ProgressTimer::create(engine::Sprite::create("loading/02logo.png"));
    logoFill->setType(engine::ProgressTimer::Type::BAR);
    const float fillWidth = logoFill->getContentSize().width;
    // Uses the logo's width after scaling, so the two pictures match on screen even when their
    // files differ in width.
    if (fillWidth > 0.f) logoFill->setScale(logo->getBoundingBox().size.width / fillWidth);
    logoFill->setPosition(logo->getPosition());
    // Midpoint x 0 pins the bar to its left edge, and the change rate (1, 0) lets only its width
    // grow.
    logoFill->setMidpoint(engine::Vec2(0.f, 0.5f));
    logoFill->setBarChangeRate(engine::Vec2(1.f, 0.f));
    logoFill->setPercentage(0.f);
    addChild(logoFill);
    logoFill->runAction(engine::ProgressFromTo::create(kFillSeconds, 0.f, 100.f));

    // The dip to black hides the moment the cover goes, so the menu opens out of black.
    engine::Sprite* backdrop = getBg();
    reorderChild(backdrop, kZBackdrop);
    backdrop->setOpacity(0);
    backdrop->setColor(engine::Color3B::BLACK);
    // The steps last 1.25 + 0.5 + 0.25 = 2 seconds, which must stay equal to kSeconds. The
    // sequence does not remove the layer.
    backdrop->runAction(engine::Sequence::create(engine::DelayTime::create(kFillSeconds),
                                                 engine::FadeTo::create(kDipSeconds, 255),
                                                 engine::CallFunc::create([this] {
                                                     blackCover->setVisible(false);
                                                     logo->setVisible(false);
                                                     logoFill->setVisible(false);
                                                 }),
                                                 engine::FadeTo::create(kOpenSeconds, 0), nullptr));
    return true;
}

bool LoadingLayer::onTouchBegan(engine::Touch* /*touch*/, engine::Event* /*event*/)
{
    return true;
}
