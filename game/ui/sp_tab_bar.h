#pragma once

#include <vector>

#include "engine/render/texture2d.h"  // the sprite holds its texture
#include "engine/scene/sprite.h"

namespace engine {
class Event;
class Touch;
}  // namespace engine

class SPTabBarDelegate;
class SPTabBarItem;

// A row of items of equal width across the bar, supplied by a delegate; a touch that
// starts on an item selects it. The bar itself is invisible, and touches that start
// beside every item pass on to what lies behind.
class SPTabBar : public engine::Sprite {
public:
    static SPTabBar* createWithSize(const engine::Size& size);

    // Asks the delegate for its items and lays them out, left to right.
    virtual void configure();
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
    virtual void onTouchCancelled(engine::Touch* touch, engine::Event* event);
    virtual SPTabBarDelegate* getTabBarDelegate() const { return delegate_; }
    virtual void setTabBarDelegate(SPTabBarDelegate* delegate) { delegate_ = delegate; }
    virtual const std::vector<SPTabBarItem*>& getAllItems() const { return items_; }
    virtual void setAllItems(const std::vector<SPTabBarItem*>& items) { items_ = items; }

    // The item at place `index`, or none.
    SPTabBarItem* getItemByIndex(int index) const;
    // Tell the delegate that the item at `index` was selected, or changed.
    void selectItemByIndex(int index);
    void changeItemByIndex(int index);

    // An item taken off the bar leaves the item list too.
    void removeChild(engine::Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

protected:
    SPTabBar() = default;
    bool initWithSize(const engine::Size& size);

private:
    SPTabBarDelegate* delegate_ = nullptr;
    // The bar's children; it owns them as their parent.
    std::vector<SPTabBarItem*> items_;
};
