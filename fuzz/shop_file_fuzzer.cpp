// The shop file: whatever it holds, the shop comes up owning and selecting the
// default skin, answers every question, and keeps what it is told.
#include <algorithm>

#include "engine/io/user_default.h"
#include "fuzz/support/fuzz_support.h"
#include "game/shop/shop_data_model.h"
#include "game/shop/shop_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using prismo::fuzz::require;
    prismo::fuzz::setUpOnce();
    prismo::fuzz::writeScratch("zembla0", prismo::fuzz::asEncipheredFile(prismo::fuzz::text(data, size)));
    // Settings left by an earlier input would otherwise carry over into this one. The result is
    // ignored because on the first input there may be no file to remove.
    std::remove((prismo::fuzz::scratch() + engine::UserDefault::fileName()).c_str());
    engine::UserDefault::destroyInstance();

    const auto moon = static_cast<SHOP_ITEM>(2004);
    {
        // The lock counters, which only the file itself reaches.
        auto* model = new ShopDataModel();
        // The file decides the starting count, so the check below compares with it and asks only
        // that adding to a lock never lowers it.
        const int before = model->get_modes_locks_unlocked_count(moon);
        model->add_mode_lock(3, moon);
        require(model->get_modes_locks_unlocked_count(moon) >= before, "a lock counter went down");
        model->get_modes_locks_seen_unlocked_count(moon);
        model->reset_modes_locks_seen_unlocked_count(moon);
        require(model->get_modes_locks_seen_unlocked_count(moon) == 0, "a seen counter was not reset");
        // The model was made with new, so this gives up the reference it was born with; without it
        // every input would leave a model behind.
        model->release();
    }

    const std::shared_ptr<ShopManager> shop = ShopManager::getInstance();
    // The manager is shared and nothing here destroys it, so this call is what brings in the
    // current input's file.
    shop->preload();
    require(shop->is_item_purchased(SHOP_ITEM_DEFAULT), "the default skin is not owned");
    require(shop->get_item_selected(SHOP_CATEGORY_BALLS) >= SHOP_ITEM_DEFAULT, "no skin is selected");

    const std::vector<SHOP_ITEM> all = shop->get_items_purchased(SHOP_CATEGORY_ALL, 0);
    const std::vector<SHOP_ITEM> balls = shop->get_items_purchased(SHOP_CATEGORY_BALLS, 0);
    for (const SHOP_ITEM item : balls) require(item >= SHOP_ITEM_DEFAULT, "a ball skin below 2000");
    for (const SHOP_ITEM item : shop->get_items_locked(SHOP_CATEGORY_ALL, 0))
        require(!shop->is_item_purchased(item), "an owned skin is listed as locked");
    // The pick among owned skins is asked for only when there are some; the pick among new ones
    // has no such guard, so a file that leaves nothing new goes through it too.
    if (!all.empty()) shop->get_item_purchased_random({});
    shop->get_item_new_random();

    // The file may already list this skin as owned, so buying it twice is covered as well.
    shop->set_item_purchase(moon);
    shop->set_item_not_new(moon);
    shop->set_item_selected(moon);
    require(shop->is_item_purchased(moon) && shop->is_item_not_new(moon), "a purchase was not kept");

    // The same file read again holds what was bought.
    shop->preload();
    require(shop->is_item_purchased(moon), "a purchase did not survive a reload");
    // Exact here, unlike the first check on the selection, because the skin was chosen above and
    // no longer depends on the input.
    require(shop->get_item_selected(SHOP_CATEGORY_BALLS) == moon, "the selection did not survive a reload");
    engine::UserDefault::destroyInstance();
    return 0;
}
