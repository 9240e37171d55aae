/*
 * Lays out a row of item sprites on an invisible strip and turns touches on them into calls to a
 * delegate. The delegate has to be set before configure() runs, because configure() asks it for
 * the items, sizes them, adds them as children and notes them in items_. A touch that starts on an
 * item goes through selectItemByIndex() back to the delegate. The bar keeps no selection of its
 * own, and the removal overrides keep items_ in step with the children.
 */
#include "game/ui/sp_tab_bar.h"

#include <algorithm>

#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener_touch.h"
#include "engine/input/touch.h"
#include "game/ui/sp_tab_bar_delegate.h"
#include "game/ui/sp_tab_bar_item.h"

using engine::Rect;
using engine::Size;
using engine::Vec2;

SPTabBar* SPTabBar::createWithSize(const Size& size)
{
    auto* bar = new SPTabBar();
    if (bar->initWithSize(size)) {
        bar->autorelease();
        return bar;
    }
    delete bar;
    return nullptr;
}

bool SPTabBar::initWithSize(const Size& size)
{
    init();  // an untextured sprite: the bar is a plain rectangle
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
    listener->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) { onTouchCancelled(t, e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    setTextureRect(Rect(0.f, 0.f, size.width, size.height));
    setOpacity(0);
    return true;
}

void SPTabBar::configure()
{
    if (!delegate_) return;
    const int count = delegate_->numberOfItemsInTabBar(this);
    if (count <= 0) return;
    const Size& size = getContentSize();
    // The bar's scaled width is shared equally: 600 points and 3 items give widths of 200 and
    // centres at 100, 300 and 500.
    const float itemWidth = size.width * getScaleX() / static_cast<float>(count);
    const float itemHeight = size.height * getScaleY();
    for (int i = 0; i < count; ++i) {
        SPTabBarItem* item = delegate_->tabBarItemAtIndex(this, i);
        // A missing item leaves its place empty; the later ones keep their own positions and
        // indices.
        if (!item) continue;
        item->setTextureRect(Rect(0.f, 0.f, itemWidth, itemHeight));
        item->setPosition(itemWidth * 0.5f + itemWidth * static_cast<float>(i), itemHeight * 0.5f);
        item->setIndex(i);
        addChild(item);
        items_.push_back(item);
    }
}

bool SPTabBar::onTouchBegan(engine::Touch* touch, engine::Event* /*event*/)
{
    const Vec2 start = touch->getStartLocation();
    for (SPTabBarItem* item : items_) {
        const Size size(item->getContentSize().width * item->getScaleX(),
                        item->getContentSize().height * item->getScaleY());
        // Item positions are relative to the bar, while the touch is in world space, so the centre
        // is converted before the two are compared.
        const Vec2 centre = convertToWorldSpace(item->getPosition());
        const Rect area(centre.x - size.width * 0.5f, centre.y - size.height * 0.5f, size.width, size.height);
        if (area.containsPoint(start)) {
            // Selection is reported as the finger comes down, so the move, end and cancel handlers
            // have nothing to do.
            selectItemByIndex(item->getIndex());
            return true;
        }
    }
    return false;
}

void SPTabBar::onTouchMoved(engine::Touch* /*touch*/, engine::Event* /*event*/) {}
void SPTabBar::onTouchEnded(engine::Touch* /*touch*/, engine::Event* /*event*/) {}
void SPTabBar::onTouchCancelled(engine::Touch* /*touch*/, engine::Event* /*event*/) {}

SPTabBarItem* SPTabBar::getItemByIndex(int index) const
{
    for (SPTabBarItem* item : items_)
        if (item->getIndex() == index) return item;
    return nullptr;
}

void SPTabBar::selectItemByIndex(int index)
{
    // An index without an item still reaches the delegate, with a null item.
    if (delegate_) delegate_->tabBarDidSelectItem(this, getItemByIndex(index));
}

void SPTabBar::changeItemByIndex(int index)
{
    if (delegate_) delegate_->tabBarDidChangeItem(this, getItemByIndex(index));
}

void SPTabBar::removeChild(engine::Node* child, bool cleanup)
{
    // The list holds plain pointers, so the item leaves it before the base class can drop the last
    // reference to it.
    items_.erase(std::remove(items_.begin(), items_.end(), child), items_.end());
    Sprite::removeChild(child, cleanup);
}

void SPTabBar::removeAllChildrenWithCleanup(bool cleanup)
{
    items_.clear();
    Sprite::removeAllChildrenWithCleanup(cleanup);
}
