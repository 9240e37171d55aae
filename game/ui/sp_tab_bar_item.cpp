#include "game/ui/sp_tab_bar_item.h"

SPTabBarItem* SPTabBarItem::create()
{
    // Untextured: a plain rectangle the bar sizes, or a picture given later.
    auto* item = new SPTabBarItem();
    item->init();
    item->autorelease();
    return item;
}

SPTabBarItem* SPTabBarItem::create(const std::string& filename)
{
    // A missing picture is logged by the texture cache and leaves a plain item.
    auto* item = new SPTabBarItem();
    item->initWithFile(filename);
    item->autorelease();
    return item;
}
