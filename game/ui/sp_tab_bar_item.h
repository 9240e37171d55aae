#pragma once

#include <string>

#include "engine/render/texture2d.h"  // the sprite holds its texture
#include "engine/scene/sprite.h"

// One item of a tab bar: a sprite that knows its place in the bar.
class SPTabBarItem : public engine::Sprite {
public:
    static SPTabBarItem* create();
    static SPTabBarItem* create(const std::string& filename);

    virtual int getIndex() const { return index_; }
    virtual void setIndex(int index) { index_ = index; }

protected:
    SPTabBarItem() = default;

private:
    int index_ = 0;
};
