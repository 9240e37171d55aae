#pragma once

#include <vector>

#include "game/shop/shop.h"
#include "game/storage/sp_file_model.h"

// Skin ownership, kept enciphered in "zembla0": the owned ids in the order they
// were acquired, the ids whose "new" mark was cleared, and per-skin lock counters.
class ShopDataModel : public SPFileModel {
public:
    static constexpr const char* FILE_NAME = "zembla0";

    explicit ShopDataModel(const std::string& fileName = FILE_NAME);
    ~ShopDataModel() override = default;

    // Loads the file and adds any of the four arrays that is missing.
    void preload() override;

    bool isPurchased(SHOP_ITEM item) const;
    void purchase(SHOP_ITEM item);
    // Owns the skin only if the file takes it: false, with nothing changed, when it
    // cannot be saved. What is paid for must outlive the run.
    bool purchaseStored(SHOP_ITEM item);
    bool is_not_new(SHOP_ITEM item) const;
    void set_as_not_new(SHOP_ITEM item);
    // Every integer of the owned list, in file order.
    std::vector<SHOP_ITEM> get_items() const;

    void add_mode_lock(int count, SHOP_ITEM item);
    int get_modes_locks_unlocked_count(SHOP_ITEM item) const;
    int get_modes_locks_seen_unlocked_count(SHOP_ITEM item) const;
    void reset_modes_locks_seen_unlocked_count(SHOP_ITEM item);

private:
    bool contains(const char* array, SHOP_ITEM item) const;
    // Whether the id ends up in the array; an unsaved one stays in memory only
    // when `keepUnsaved`.
    bool append(const char* array, SHOP_ITEM item, bool keepUnsaved = true);
    int modeCounter(const char* counter, SHOP_ITEM item) const;
};
