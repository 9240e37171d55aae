/*
 * Answers questions about skins from two stores: ownership and the not-new marks sit in the shop
 * data model, while the skin in use sits in the settings store with a copy in selectedItem_. The
 * rest relies on preload, which getInstance runs, because it creates the model and settles on a
 * valid choice. Later changes of skin go through set_item_selected, which updates the copy and the
 * setting and tells the delegate. The list queries start from the shop's catalogue or the owned
 * ids and filter them, and the random draws work on those lists.
 */
#include "game/shop/shop_manager.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "game/app/game.h"
#include "game/shop/shop_data_model.h"
#include "game/shop/shop_item.h"
#include "game/shop/shop_manager_delegate.h"
#include "game/storage/sp_user_default.h"

namespace {
constexpr const char* kSelectedKey = "pball";

// The bounds handed to range are the first and last index, so three items draw from 0 to 2. An
// empty list has no last index and gives DEFAULT instead.
SHOP_ITEM pick(const std::vector<SHOP_ITEM>& items)
{
    if (items.empty()) return SHOP_ITEM_DEFAULT;
    return items[static_cast<std::size_t>(engine::random::range(0, static_cast<int>(items.size()) - 1))];
}
}  // namespace

std::shared_ptr<ShopManager> ShopManager::shop_managerInstance;

std::shared_ptr<ShopManager> ShopManager::getInstance()
{
    if (!shop_managerInstance) {
        // The manager lives as long as the process; the shared pointer is its owner.
        shop_managerInstance =
            std::shared_ptr<ShopManager>(new ShopManager(), [](ShopManager* m) { m->release(); });
        // Runs after the pointer is stored, so code reached from preload that asks for the
        // instance gets this one rather than starting a second.
        shop_managerInstance->preload();
    }
    return shop_managerInstance;
}

ShopManager::~ShopManager()
{
    if (dataModel_) dataModel_->release();
}

void ShopManager::ownAndSelectDefault()
{
    set_item_purchase(SHOP_ITEM_DEFAULT);
    set_item_selected(SHOP_ITEM_DEFAULT);
    set_item_not_new(SHOP_ITEM_DEFAULT);
}

// Reads dataModel_ unchecked, so it may run only once preload has created the model.
bool ShopManager::isSelectable(SHOP_ITEM item) const
{
    const std::vector<SHOP_ITEM> offered = get_items(SHOP_CATEGORY_BALLS);
    if (std::find(offered.begin(), offered.end(), item) == offered.end()) return false;
    // An ownership list that could not be read says nothing: the choice stands for the run.
    return dataModel_->isKeptAsItIs() || is_item_purchased(item);
}

void ShopManager::preload()
{
    // A repeated preload gives up the earlier model and starts over with a new one.
    if (dataModel_) dataModel_->release();
    dataModel_ = new ShopDataModel();
    if (!is_item_purchased(SHOP_ITEM_DEFAULT)) {
        // A shop file that could not be read holds nothing this run, not nothing at
        // all: DEFAULT is owned in memory, and the stored choice is left alone.
        if (dataModel_->isKeptAsItIs()) {
            set_item_purchase(SHOP_ITEM_DEFAULT);
            set_item_not_new(SHOP_ITEM_DEFAULT);
        } else {
            ownAndSelectDefault();
        }
    }
    // Read after the ownership step, since ownAndSelectDefault may just have written this key; the
    // copy then follows the setting.
    selectedItem_ = static_cast<SHOP_ITEM>(SPUserDefault::getInstance()->getIntegerForKey(kSelectedKey, 0));
    if (selectedItem_ == SHOP_ITEM_NONE) {
        ownAndSelectDefault();
    } else if (!isSelectable(selectedItem_)) {
        // Only an edited settings file chooses a skin the shop never sold the player.
        engine::log("shop: ball %d in use is not one of the player's balls; DEFAULT is used instead",
                    static_cast<int>(selectedItem_));
        ownAndSelectDefault();
    }
}

ShopItem* ShopManager::get_item(SHOP_ITEM item) const
{
    auto* shopItem = new ShopItem();
    shopItem->setId(item);
    shopItem->setImgPath(Shop::getItemImgPath(item));
    return shopItem;
}

SHOP_ITEM ShopManager::get_item_selected(SHOP_ITEMS_CATEGORY category) const
{
    return category == SHOP_CATEGORY_BALLS ? selectedItem_ : SHOP_ITEM_NONE;
}

void ShopManager::set_item_selected(SHOP_ITEM item)
{
    // An id below DEFAULT changes neither the copy nor the setting, yet the delegate is still told
    // of it.
    if (item >= SHOP_ITEM_DEFAULT) {
        selectedItem_ = item;
        SPUserDefault::getInstance()->setIntegerForKey(kSelectedKey, item);
    }
    if (delegate_) delegate_->shop_item_selected_didchange(item);
}

bool ShopManager::is_item_purchased(SHOP_ITEM item) const
{
    return dataModel_ && dataModel_->isPurchased(item);
}

void ShopManager::set_item_purchase(SHOP_ITEM item)
{
    if (dataModel_) dataModel_->purchase(item);
}

ShopManager::GemPurchase ShopManager::buy_with_gems(SHOP_ITEM item, int price)
{
    // A price equal to the balance passes: 50 gems buy a skin at 50, while 49 end here with
    // nothing changed.
    if (Game::getCoins() < price) return GemPurchase::TOO_FEW_GEMS;
    if (!dataModel_ || !dataModel_->purchaseStored(item)) return GemPurchase::NOT_STORED;
    Game::addCoins(-price);
    set_item_selected(item);
    return GemPurchase::BOUGHT;
}

bool ShopManager::is_item_not_new(SHOP_ITEM item) const
{
    return dataModel_ && dataModel_->is_not_new(item);
}

void ShopManager::set_item_not_new(SHOP_ITEM item)
{
    if (dataModel_) dataModel_->set_as_not_new(item);
}

std::vector<SHOP_ITEM> ShopManager::get_items(SHOP_ITEMS_CATEGORY category, int unused) const
{
    return Shop::getItems(category, unused);
}

std::vector<SHOP_ITEM> ShopManager::get_items_purchased(SHOP_ITEMS_CATEGORY category, int) const
{
    if (!dataModel_ || (category != SHOP_CATEGORY_ALL && category != SHOP_CATEGORY_BALLS)) return {};
    std::vector<SHOP_ITEM> owned = dataModel_->get_items();
    // Owned ids below DEFAULT do not count as balls: ALL keeps them, BALLS drops them.
    if (category == SHOP_CATEGORY_BALLS)
        std::erase_if(owned, [](SHOP_ITEM item) { return item < SHOP_ITEM_DEFAULT; });
    return owned;
}

std::vector<SHOP_ITEM> ShopManager::get_items_locked(SHOP_ITEMS_CATEGORY category, int unused) const
{
    std::vector<SHOP_ITEM> locked = get_items(category, unused);
    std::erase_if(locked, [this](SHOP_ITEM item) { return is_item_purchased(item); });
    return locked;
}

SHOP_ITEM ShopManager::get_item_purchased_random(const std::vector<SHOP_ITEM>& excluded) const
{
    std::vector<SHOP_ITEM> owned = get_items_purchased(SHOP_CATEGORY_ALL);
    std::erase_if(owned, [&](SHOP_ITEM item) {
        return std::find(excluded.begin(), excluded.end(), item) != excluded.end();
    });
    // If the exclusions use up the list, pick falls back to DEFAULT, even when DEFAULT itself is
    // excluded.
    return pick(owned);
}

SHOP_ITEM ShopManager::get_item_new_random() const
{
    const std::vector<SHOP_ITEM> locked = get_items_locked(SHOP_CATEGORY_ALL);
    return pick(locked.empty() ? get_items(SHOP_CATEGORY_ALL) : locked);
}
