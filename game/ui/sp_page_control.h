#pragma once

#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/render/texture2d.h"  // the sprite holds its texture
#include "engine/scene/sprite.h"

// A row of page dots, one of them marked as the current page: the current dot in
// full size and the active colour, the others smaller in the inactive colour.
class SPPageControl : public engine::Sprite {
public:
    // `count` plain dots, or dots of the picture `dotImagePath`.
    static SPPageControl* create(int count);
    static SPPageControl* create(int count, const std::string& dotImagePath);

    // Adds a holder with `count` dots spaced by 5 % of the screen's width.
    void addIndicatorDots(int count);
    // The dot of page `index`, or none.
    engine::Sprite* getIndocatorDotByIndex(int index) const;
    // Marks page `index`; with `animated` the dots tint and scale over 0.3 s.
    void setActiveDot(int index, bool animated);

    const std::vector<engine::Sprite*>& getDots() const { return dots_; }
    engine::Sprite* getDotHolder() const { return dotHolder_; }

    static constexpr engine::Color3B kInactiveColor{230, 223, 210};
    static constexpr engine::Color3B kActiveColor{253, 123, 83};

protected:
    SPPageControl() = default;
    bool initWithCount(int count, const std::string& dotImagePath);

private:
    // The holder's children; it owns them.
    std::vector<engine::Sprite*> dots_;
    engine::Color3B inactiveColor_ = kInactiveColor;
    engine::Color3B activeColor_ = kActiveColor;
    std::string dotImagePath_;
    // A child of the control; it owns it.
    engine::Sprite* dotHolder_ = nullptr;
};
