#pragma once

#include <functional>

namespace engine {
class Label;
}

#include "host/desktop_overlay.h"

// The desktop's stand-in for a rewarded video: covers the whole window,
// swallows every touch, shows the seconds left and lets the back key skip.
// It keeps no time of its own: the host sets what is left each frame.
class DesktopVideoPanel : public DesktopOverlay {
public:
    static constexpr int kZOrder = 100000;
    static constexpr const char* kName = "desktop video";

    static DesktopVideoPanel* create(float seconds, std::function<void()> onBack);

    bool initWithSeconds(float seconds, std::function<void()> onBack);
    void setRemaining(float seconds);
    float getRemaining() const { return remaining_; }
    // The whole count shown, 3 down to 1.
    int getShownSeconds() const { return shownSeconds_; }

protected:
    DesktopVideoPanel() = default;
    void onBack() override;

private:
    void refreshLook();

    float total_ = 0.f;
    float remaining_ = 0.f;
    int shownSeconds_ = 0;
    std::function<void()> onBack_;
    engine::LayerColor* bar_ = nullptr;
    engine::Label* count_ = nullptr;
};
