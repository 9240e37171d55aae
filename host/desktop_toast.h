#pragma once

#include <string>

#include "engine/scene/layer.h"

// A short message along the bottom of the window that fades away by itself.
class DesktopToast : public engine::LayerColor {
public:
    static constexpr int kZOrder = 100001;
    static constexpr const char* kName = "desktop toast";
    static constexpr float kSeconds = 2.5f;

    static DesktopToast* create(const std::string& message);
    // Adds a toast over the running scene; false when no scene runs.
    static bool showOverRunningScene(const std::string& message);

    bool initWithMessage(const std::string& message);
    const std::string& getMessage() const { return message_; }

protected:
    DesktopToast() = default;

private:
    std::string message_;
};
