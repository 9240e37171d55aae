/*
 * Draws the countdown of a video without keeping time itself: the owner passes the seconds left to
 * setRemaining, which updates the bar and the number. The back key only calls the owner's
 * callback, and the owner closes the panel.
 */
#include "host/desktop_video_panel.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/director.h"
#include "engine/scene/label.h"

namespace {
const engine::Color4B kCover{12, 14, 22, 235};
const engine::Color4B kBar{255, 196, 40, 255};
const engine::Color3B kText{240, 240, 245};
}  // namespace

DesktopVideoPanel* DesktopVideoPanel::create(float seconds, std::function<void()> onBack)
{
    auto* panel = new DesktopVideoPanel();
    if (panel->initWithSeconds(seconds, std::move(onBack))) {
        panel->autorelease();
        return panel;
    }
    delete panel;
    return nullptr;
}

bool DesktopVideoPanel::initWithSeconds(float seconds, std::function<void()> onBack)
{
    const engine::Size size = engine::Director::getInstance()->getVisibleSize();
    if (!initWithColor(kCover, size.width, size.height)) return false;
    setName(kName);
    // Never negative, as it is the upper bound of the clamp in setRemaining.
    total_ = std::max(seconds, 0.f);
    onBack_ = std::move(onBack);

    // A bar across the middle that runs down with the seconds left.
    bar_ = engine::LayerColor::create(kBar, size.width * 0.8f, size.height * 0.012f);
    bar_->setAnchorPoint(engine::Vec2(0.f, 0.f));  // it shrinks towards its left end
    bar_->setPosition(size.width * 0.1f, size.height * 0.45f);
    addChild(bar_);

    addDesktopText(this, "Rewarded video", size.height * 0.035f, {size.width * 0.5f, size.height * 0.62f},
                   kText);
    count_ = addDesktopText(this, "", size.height * 0.08f, {size.width * 0.5f, size.height * 0.53f},
                            {kBar.r, kBar.g, kBar.b});
    addDesktopText(this, "Back key: skip (no reward)", size.height * 0.022f,
                   {size.width * 0.5f, size.height * 0.38f}, kText);

    // Has to follow the creation of bar_ and count_, which it updates.
    setRemaining(total_);
    return true;
}

void DesktopVideoPanel::onBack()
{
    if (!onBack_) return;
    // The callback may close the panel and drop the owner's reference; running a local copy keeps
    // the function alive whatever happens to the member.
    auto back = onBack_;
    back();
}

void DesktopVideoPanel::setRemaining(float seconds)
{
    remaining_ = std::clamp(seconds, 0.f, total_);
    refreshLook();
}

void DesktopVideoPanel::refreshLook()
{
    // Rounded up, so 2.5 shows 3 and zero appears only at the end. The small offset makes 2.00005
    // show 2, not 3.
    shownSeconds_ = static_cast<int>(std::ceil(remaining_ - 1e-4f));
    // A panel of zero length gets an empty bar instead of a division by zero.
    bar_->setScaleX(total_ > 0.f ? remaining_ / total_ : 0.f);
    if (count_) count_->setString(std::to_string(shownSeconds_));
}
