#pragma once

#include "game/shop/shop.h"

// Hears when the skin in use changes, so the balls in play can change theirs.
class ShopManagerDelegate {
public:
    virtual ~ShopManagerDelegate() = default;
    virtual void shop_item_selected_didchange(SHOP_ITEM /*item*/) {}
};
