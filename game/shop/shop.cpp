/*
 * Answers questions about ball skins from one constant table and keeps no changing state. Name and
 * picture lookups go through find, which turns an id into a row index by subtraction, so the row
 * order has to match the enum. The shop listing works the other way: it scans the table, keeps the
 * rows that have a place and sorts them by it. An id without a row still gets a generated name and
 * a path.
 */
#include "game/shop/shop.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

// The image names carry neither folder nor extension; imagePath adds both.
struct CatalogueEntry {
    SHOP_ITEM id;
    const char* name;
    const char* ballImage;
    const char* trailImage;
    int place;  // 1-based position in the shop's grid, 0 when not offered
};

// Row n must describe id 2000 + n, because find never compares the id field. The size 39 has to
// grow with the enum: a row too many won't compile, while a row too few leaves null names that
// would be turned into strings. Places 1 to 36 are each used once, and the three rows with 0 can
// still be looked up by id.
constexpr std::array<CatalogueEntry, 39> kCatalogue{{
    {SHOP_ITEM_DEFAULT, "DEFAULT", "circle_0", "tail", 1},
    {SHOP_ITEM_HEARTY, "HEARTY", "circle_1", "tail_38", 2},
    {SHOP_ITEM_SLEEK, "SLEEK", "circle_2", "tail_2", 10},
    {SHOP_ITEM_TOMATO, "TOMATO", "circle_3", "tail_28", 19},
    {SHOP_ITEM_MOON, "MOON", "circle_4", "tail_4", 4},
    {SHOP_ITEM_STARRY, "STARRY", "circle_5", "tail_5", 21},
    {SHOP_ITEM_SHURIKEN, "SHURIKEN", "circle_6", "tail_15", 22},
    {SHOP_ITEM_SUNNY, "SUNNY", "circle_7", "tail_7", 18},
    {SHOP_ITEM_PICK, "PICK", "circle_8", "tail_8", 11},
    {SHOP_ITEM_SQUARE, "SQUARE", "circle_9", "tail_18", 26},
    {SHOP_ITEM_HEAD, "HEAD", "circle_10", "tail_6", 13},
    {SHOP_ITEM_TWISTY, "TWISTY", "circle_11", "tail_33", 14},
    {SHOP_ITEM_BATSY, "BATSY", "circle_12", "tail_21", 8},
    {SHOP_ITEM_SHROOM, "SHROOM", "circle_13", "tail_13", 16},
    {SHOP_ITEM_BOAT, "BOAT", "circle_14", "tail_14", 0},
    {SHOP_ITEM_WINDY, "WINDY", "circle_15", "tail_10", 24},
    {SHOP_ITEM_LEAFY, "LEAFY", "circle_16", "tail_16", 15},
    {SHOP_ITEM_CREST, "CREST", "circle_17", "tail_17", 28},
    {SHOP_ITEM_DIAMOND, "DIAMOND", "circle_18", "tail_34", 17},
    {SHOP_ITEM_MOUSEY, "MOUSEY", "circle_19", "tail_19", 23},
    {SHOP_ITEM_TOOTH, "TOOTH", "circle_20", "tail_20", 25},
    {SHOP_ITEM_BOWLY, "BOWLY", "circle_21", "tail_12", 9},
    {SHOP_ITEM_RADIO, "RADIO", "circle_22", "tail_22", 12},
    {SHOP_ITEM_LOUD, "LOUD", "circle_23", "tail_36", 27},
    {SHOP_ITEM_COSY, "COSY", "circle_24", "tail_24", 7},
    {SHOP_ITEM_SPADES, "SPADES", "circle_25", "tail_25", 20},
    {SHOP_ITEM_SMILEY, "SMILEY", "circle_26", "tail_26", 0},
    {SHOP_ITEM_BOLT, "BOLT", "circle_27", "tail_27", 5},
    {SHOP_ITEM_TENNIS, "TENNIS", "circle_28", "tail_28", 29},
    {SHOP_ITEM_SHUTTER, "SHUTTER", "circle_29", "tail_29", 3},
    {SHOP_ITEM_CLOVER, "CLOVER", "circle_30", "tail_8", 30},
    {SHOP_ITEM_DROP, "DROP", "circle_31", "tail_33", 6},
    {SHOP_ITEM_GHOST, "GHOST", "circle_32", "tail_1", 31},
    {SHOP_ITEM_ACORN, "ACORN", "circle_33", "tail_34", 33},
    {SHOP_ITEM_FLAME, "FLAME", "circle_34", "tail_23", 32},
    {SHOP_ITEM_ROYAL, "ROYAL", "circle_35", "tail_35", 34},
    {SHOP_ITEM_BALLOON, "BALLOON", "circle_36", "tail_9", 35},
    {SHOP_ITEM_DICE, "DICE", "circle_37", "tail_37", 0},
    {SHOP_ITEM_ALIEN, "ALIEN", "circle_38", "tail_32", 36},
}};

// For 2005 the index is 5, SHOP_ITEM_STARRY. 2039 gives 39, one past the last row, and 0 gives
// -2000, so both return null.
const CatalogueEntry* find(SHOP_ITEM item)
{
    const int index = static_cast<int>(item) - SHOP_ITEM_DEFAULT;
    if (index < 0 || index >= static_cast<int>(kCatalogue.size())) return nullptr;
    return &kCatalogue[static_cast<std::size_t>(index)];
}

// Ids from 2000 up get the folder even when they have no entry, so an unknown
// skin resolves to a missing file rather than a picture of the wrong folder.
std::string imagePath(SHOP_ITEM item, const char* folder, const char* CatalogueEntry::*image)
{
    // The member pointer chooses the column, so balls and trails share this code: 2003 gives
    // balls/circle_3.png or tails/tail_28.png, 2039 gives balls/.png, and 0 gives just .png.
    const CatalogueEntry* entry = find(item);
    std::string path = item >= SHOP_ITEM_DEFAULT ? folder : "";
    if (entry) path += entry->*image;
    return path + ".png";
}

}  // namespace

std::string Shop::getItemName(SHOP_ITEM item)
{
    if (const CatalogueEntry* entry = find(item)) return entry->name;
    char name[32];
    std::snprintf(name, sizeof name, "BALL %i", static_cast<int>(item));
    return name;
}

std::string Shop::getItemImgPath(SHOP_ITEM item)
{
    return imagePath(item, "balls/", &CatalogueEntry::ballImage);
}

std::string Shop::getTailImgPath(SHOP_ITEM item)
{
    return imagePath(item, "tails/", &CatalogueEntry::trailImage);
}

std::vector<SHOP_ITEM> Shop::getItems(SHOP_ITEMS_CATEGORY category, int)
{
    if (category != SHOP_CATEGORY_ALL && category != SHOP_CATEGORY_BALLS) return {};
    // Pointers are sorted rather than rows, so the table keeps the id order find needs. The result
    // starts DEFAULT, HEARTY, SHUTTER, MOON, from places 1 to 4.
    std::vector<const CatalogueEntry*> placed;
    for (const auto& entry : kCatalogue)
        if (entry.place > 0) placed.push_back(&entry);
    std::sort(placed.begin(), placed.end(),
              [](const CatalogueEntry* a, const CatalogueEntry* b) { return a->place < b->place; });
    std::vector<SHOP_ITEM> items;
    items.reserve(placed.size());
    for (const auto* entry : placed) items.push_back(entry->id);
    return items;
}
