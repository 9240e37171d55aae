#pragma once

#include <memory>
#include <vector>

#include "engine/base/ref.h"
#include "game/shop/shop.h"

class ShopDataModel;
class ShopItem;
class ShopManagerDelegate;

// Which skins the player owns, which one is in use ("pball" in the settings
// store), and who hears about a change of skin.
class ShopManager : public engine::Ref {
public:
    static std::shared_ptr<ShopManager> getInstance();

    ~ShopManager() override;

    virtual ShopManagerDelegate* getDelegate() const { return delegate_; }
    virtual void setDelegate(ShopManagerDelegate* delegate) { delegate_ = delegate; }

    // Opens the shop file and makes sure skin 2000 is owned and something is selected.
    void preload();

    // A new item; the caller takes the reference.
    ShopItem* get_item(SHOP_ITEM item) const;
    SHOP_ITEM get_item_selected(SHOP_ITEMS_CATEGORY category) const;
    void set_item_selected(SHOP_ITEM item);
    bool is_item_purchased(SHOP_ITEM item) const;
    void set_item_purchase(SHOP_ITEM item);

    // What came of spending gems on a skin.
    enum class GemPurchase { BOUGHT, TOO_FEW_GEMS, NOT_STORED };
    // A purchase as one step: the skin is stored first and the gems are taken only
    // once it is, so a shop file that cannot be written costs the player nothing.
    // A bought skin is also the one in use.
    GemPurchase buy_with_gems(SHOP_ITEM item, int price);
    bool is_item_not_new(SHOP_ITEM item) const;
    void set_item_not_new(SHOP_ITEM item);
    std::vector<SHOP_ITEM> get_items(SHOP_ITEMS_CATEGORY category, int unused = 0) const;
    std::vector<SHOP_ITEM> get_items_purchased(SHOP_ITEMS_CATEGORY category, int unused = 0) const;
    std::vector<SHOP_ITEM> get_items_locked(SHOP_ITEMS_CATEGORY category, int unused = 0) const;
    // A uniformly drawn owned skin that is not in `excluded`; at least one must remain.
    SHOP_ITEM get_item_purchased_random(const std::vector<SHOP_ITEM>& excluded) const;
    // A uniformly drawn locked skin, or any skin of the shop once all are owned.
    SHOP_ITEM get_item_new_random() const;

    ShopDataModel* getDataModel() const { return dataModel_; }

private:
    ShopManager() = default;
    void ownAndSelectDefault();
    // Whether the stored choice is a skin of the shop the player owns.
    bool isSelectable(SHOP_ITEM item) const;

    ShopDataModel* dataModel_ = nullptr;
    SHOP_ITEM selectedItem_ = SHOP_ITEM_DEFAULT;
    ShopManagerDelegate* delegate_ = nullptr;

    static std::shared_ptr<ShopManager> shop_managerInstance;
};
