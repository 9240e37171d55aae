#pragma once

#include <string>

#include "engine/base/ref.h"
#include "game/shop/shop.h"

// A skin as the shop screen shows it: its id and its ball picture.
class ShopItem : public engine::Ref {
public:
    ShopItem() = default;
    ~ShopItem() override = default;

    virtual SHOP_ITEM getId() const { return id_; }
    virtual void setId(SHOP_ITEM id) { id_ = id; }
    virtual std::string getImgPath() const { return imgPath_; }
    virtual void setImgPath(std::string path) { imgPath_ = std::move(path); }

private:
    SHOP_ITEM id_ = static_cast<SHOP_ITEM>(-1);
    std::string imgPath_ = Shop::getItemImgPath(SHOP_ITEM_DEFAULT);
};
