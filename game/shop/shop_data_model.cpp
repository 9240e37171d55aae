/*
 * Keeps skin ids and lock counters as JSON and reads them from the document on each call, so no
 * second copy can fall out of step. Preloading puts the four arrays in place; the lookups still
 * check for them and report nothing found when one is absent or of another kind. Ids go in through
 * one shared append that skips duplicates and can undo itself when the save fails. Counters sit in
 * small objects matched by skin id.
 */
#include "game/shop/shop_data_model.h"

#include "game/gameplay/saturating_add.h"

namespace {
constexpr const char* kPurchased = "puritems";
constexpr const char* kNotNew = "purisnotnew";
constexpr const char* kSkills = "itemskills";
constexpr const char* kModes = "itemmodes";
constexpr const char* kModeId = "mode_id";
constexpr const char* kLocks = "locks";
constexpr const char* kSeenUnlock = "seenunlock";

// True only for an object that carries this skin's id and an integer under `counter`. Callers then
// read or set that counter with no further check, which matters because RapidJSON asserts on a
// missing member or a wrong type.
bool isModeOf(const rapidjson::Value& mode, SHOP_ITEM item, const char* counter)
{
    if (!mode.IsObject()) return false;
    const auto id = mode.FindMember(kModeId);
    const auto value = mode.FindMember(counter);
    return id != mode.MemberEnd() && id->value.IsInt() && id->value.GetInt() == item &&
           value != mode.MemberEnd() && value->value.IsInt();
}
}  // namespace

ShopDataModel::ShopDataModel(const std::string& fileName)
{
    setFileName(fileName);
    setEnciphered(true);
    // Needs the name and the enciphering set first, since it loads the file. Inside a constructor
    // the call reaches this class's version, whatever a subclass overrides.
    preload();
}

void ShopDataModel::preload()
{
    SPFileModel::preload();
    bool added = false;
    for (const char* name : {kPurchased, kNotNew, kSkills, kModes}) {
        const auto found = document_.FindMember(name);
        if (found != document_.MemberEnd() && found->value.IsArray()) continue;
        // A member of the wrong kind could never be appended to: every later
        // purchase would be lost. It is replaced like a missing one.
        if (found != document_.MemberEnd()) document_.RemoveMember(found);
        // StringRef keeps the pointer and copies nothing; the names are literals, so they outlast
        // the document.
        document_.AddMember(rapidjson::StringRef(name), rapidjson::Value(rapidjson::kArrayType),
                            getAllocator());
        added = true;
    }
    if (added) save();
}

bool ShopDataModel::contains(const char* array, SHOP_ITEM item) const
{
    const auto found = document_.FindMember(array);
    if (found == document_.MemberEnd() || !found->value.IsArray()) return false;
    for (const auto& value : found->value.GetArray())
        if (value.IsInt() && value.GetInt() == item) return true;
    return false;
}

bool ShopDataModel::append(const char* array, SHOP_ITEM item, bool keepUnsaved)
{
    const auto found = document_.FindMember(array);
    if (found == document_.MemberEnd() || !found->value.IsArray()) return false;
    // An id already listed counts as success and causes no write.
    if (contains(array, item)) return true;
    found->value.PushBack(static_cast<int>(item), getAllocator());
    if (save() || keepUnsaved) return true;
    // The id just pushed is the last element, so one PopBack restores the list: 2000, 2003 plus
    // 2005 is 2000, 2003 again.
    found->value.PopBack();
    return false;
}

bool ShopDataModel::isPurchased(SHOP_ITEM item) const
{
    return contains(kPurchased, item);
}
void ShopDataModel::purchase(SHOP_ITEM item)
{
    append(kPurchased, item);
}
bool ShopDataModel::purchaseStored(SHOP_ITEM item)
{
    return append(kPurchased, item, false);
}
bool ShopDataModel::is_not_new(SHOP_ITEM item) const
{
    return contains(kNotNew, item);
}
void ShopDataModel::set_as_not_new(SHOP_ITEM item)
{
    append(kNotNew, item);
}

std::vector<SHOP_ITEM> ShopDataModel::get_items() const
{
    std::vector<SHOP_ITEM> items;
    const auto found = document_.FindMember(kPurchased);
    if (found == document_.MemberEnd() || !found->value.IsArray()) return items;
    // Numbers are not checked against the enum: a 7 in the file comes back as a SHOP_ITEM of value
    // 7, and a repeated id comes back twice.
    for (const auto& value : found->value.GetArray())
        if (value.IsInt()) items.push_back(static_cast<SHOP_ITEM>(value.GetInt()));
    return items;
}

// Raises two counters by the same amount: the running total and the one that can be reset to zero.
// With locks at 3 and seenunlock at 0, a count of 2 leaves 5 and 2.
void ShopDataModel::add_mode_lock(int count, SHOP_ITEM item)
{
    const auto modes = document_.FindMember(kModes);
    if (modes == document_.MemberEnd() || !modes->value.IsArray()) return;
    for (auto& mode : modes->value.GetArray()) {
        if (!isModeOf(mode, item, kLocks)) continue;
        // The counters come from a file a player may edit: they stop at int's end.
        mode[kLocks].SetInt(saturating_add(mode[kLocks].GetInt(), count));
        auto seen = mode.FindMember(kSeenUnlock);
        if (seen != mode.MemberEnd() && seen->value.IsInt())
            seen->value.SetInt(saturating_add(seen->value.GetInt(), count));
        else
            mode.AddMember(rapidjson::StringRef(kSeenUnlock), count, getAllocator());
        save();
        return;
    }
    rapidjson::Value mode(rapidjson::kObjectType);
    mode.AddMember(rapidjson::StringRef(kModeId), static_cast<int>(item), getAllocator());
    mode.AddMember(rapidjson::StringRef(kLocks), count, getAllocator());
    mode.AddMember(rapidjson::StringRef(kSeenUnlock), count, getAllocator());
    // PushBack moves the object into the array and leaves the local one null, so it must be filled
    // before this.
    modes->value.PushBack(mode, getAllocator());
    save();
}

int ShopDataModel::modeCounter(const char* counter, SHOP_ITEM item) const
{
    const auto modes = document_.FindMember(kModes);
    if (modes == document_.MemberEnd() || !modes->value.IsArray()) return 0;
    for (const auto& mode : modes->value.GetArray())
        if (isModeOf(mode, item, counter)) return mode[counter].GetInt();
    return 0;
}

int ShopDataModel::get_modes_locks_unlocked_count(SHOP_ITEM item) const
{
    return modeCounter(kLocks, item);
}

int ShopDataModel::get_modes_locks_seen_unlocked_count(SHOP_ITEM item) const
{
    return modeCounter(kSeenUnlock, item);
}

void ShopDataModel::reset_modes_locks_seen_unlocked_count(SHOP_ITEM item)
{
    const auto modes = document_.FindMember(kModes);
    if (modes == document_.MemberEnd() || !modes->value.IsArray()) return;
    for (auto& mode : modes->value.GetArray()) {
        // The loop goes on after a match, so all matching entries are zeroed, with a save for
        // each. The locks total is left alone.
        if (!isModeOf(mode, item, kSeenUnlock)) continue;
        mode[kSeenUnlock].SetInt(0);
        save();
    }
}
