#pragma once

#include <string>
#include <vector>

// Ball skins, by id. Ids below 2000 are not skins (0 means "no selection").
enum SHOP_ITEM : int {
    SHOP_ITEM_NONE = 0,
    SHOP_ITEM_DEFAULT = 2000,
    SHOP_ITEM_HEARTY,
    SHOP_ITEM_SLEEK,
    SHOP_ITEM_TOMATO,
    SHOP_ITEM_MOON,
    SHOP_ITEM_STARRY,
    SHOP_ITEM_SHURIKEN,
    SHOP_ITEM_SUNNY,
    SHOP_ITEM_PICK,
    SHOP_ITEM_SQUARE,
    SHOP_ITEM_HEAD,
    SHOP_ITEM_TWISTY,
    SHOP_ITEM_BATSY,
    SHOP_ITEM_SHROOM,
    SHOP_ITEM_BOAT,
    SHOP_ITEM_WINDY,
    SHOP_ITEM_LEAFY,
    SHOP_ITEM_CREST,
    SHOP_ITEM_DIAMOND,
    SHOP_ITEM_MOUSEY,
    SHOP_ITEM_TOOTH,
    SHOP_ITEM_BOWLY,
    SHOP_ITEM_RADIO,
    SHOP_ITEM_LOUD,
    SHOP_ITEM_COSY,
    SHOP_ITEM_SPADES,
    SHOP_ITEM_SMILEY,
    SHOP_ITEM_BOLT,
    SHOP_ITEM_TENNIS,
    SHOP_ITEM_SHUTTER,
    SHOP_ITEM_CLOVER,
    SHOP_ITEM_DROP,
    SHOP_ITEM_GHOST,
    SHOP_ITEM_ACORN,
    SHOP_ITEM_FLAME,
    SHOP_ITEM_ROYAL,
    SHOP_ITEM_BALLOON,
    SHOP_ITEM_DICE,
    SHOP_ITEM_ALIEN,
};

enum SHOP_ITEMS_CATEGORY : int {
    SHOP_CATEGORY_ALL = -1,
    SHOP_CATEGORY_BALLS = 0,
};

// The fixed catalogue of ball skins: names, pictures and places in the shop.
class Shop {
public:
    // Every skin that gems can buy costs the same.
    static constexpr int ITEM_PRICE = 500;

    static std::string getItemName(SHOP_ITEM item);
    static std::string getItemImgPath(SHOP_ITEM item);
    static std::string getTailImgPath(SHOP_ITEM item);
    // The placed skins in shop order (the grid is filled row by row, three a row).
    // The second argument is unused.
    static std::vector<SHOP_ITEM> getItems(SHOP_ITEMS_CATEGORY category, int unused = 0);
};
