/*
 * Pins down the skin catalogue: names, image paths, and which skins are offered in which order.
 * The lookups are static functions that take an id and need no setup, so each test only compares
 * answers with fixed tables. Ids outside the catalogue are tried as well, because callers get a
 * fallback text for them and not an error.
 */
#include "game/shop/shop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

TEST(ShopCatalogueTest, PathsAndNames)
{
    struct Case {
        int id;
        const char* name;
        const char* ball;
        const char* trail;
    };
    // The trail number need not follow the id: 2001 uses tail_38 and 2038 uses tail_32. Past the
    // last skin the folder remains but the file name is empty, below 2000 even the folder is
    // missing, and the name falls back to "BALL " and the id.
    const Case cases[] = {
        {2000, "DEFAULT", "balls/circle_0.png", "tails/tail.png"},
        {2001, "HEARTY", "balls/circle_1.png", "tails/tail_38.png"},
        {2029, "SHUTTER", "balls/circle_29.png", "tails/tail_29.png"},
        {2038, "ALIEN", "balls/circle_38.png", "tails/tail_32.png"},
        {2039, "BALL 2039", "balls/.png", "tails/.png"},
        {1999, "BALL 1999", ".png", ".png"},
        {0, "BALL 0", ".png", ".png"},
    };
    for (const auto& c : cases) {
        const auto item = static_cast<SHOP_ITEM>(c.id);
        EXPECT_EQ(Shop::getItemName(item), c.name) << c.id;
        EXPECT_EQ(Shop::getItemImgPath(item), c.ball) << c.id;
        EXPECT_EQ(Shop::getTailImgPath(item), c.trail) << c.id;
    }
}

TEST(ShopCatalogueTest, SharedTrails)
{
    // Each pair is two different skins that must give the same trail image.
    const int pairs[][2] = {{2003, 2028}, {2008, 2030}, {2011, 2031}, {2018, 2033}};
    for (const auto& p : pairs)
        EXPECT_EQ(Shop::getTailImgPath(static_cast<SHOP_ITEM>(p[0])),
                  Shop::getTailImgPath(static_cast<SHOP_ITEM>(p[1])));
}

TEST(ShopCatalogueTest, ItemsInShopOrderWithoutUnofferedSkins)
{
    const auto items = Shop::getItems(SHOP_CATEGORY_ALL);
    // Ids 2000 to 2038 make 39 skins; the three hidden ones below leave 36.
    ASSERT_EQ(items.size(), 36u);
    EXPECT_EQ(items[0], 2000);
    EXPECT_EQ(items[1], 2001);
    EXPECT_EQ(items[2], 2029);
    EXPECT_EQ(items[3], 2004);
    EXPECT_EQ(items.back(), 2038);
    for (int hidden : {2014, 2026, 2037})
        EXPECT_EQ(std::count(items.begin(), items.end(), hidden), 0) << hidden;
    // A set drops duplicates, so equal sizes mean no skin is listed twice.
    EXPECT_EQ(std::set<SHOP_ITEM>(items.begin(), items.end()).size(), items.size());
    EXPECT_EQ(Shop::getItems(SHOP_CATEGORY_BALLS), items);
    EXPECT_TRUE(Shop::getItems(static_cast<SHOP_ITEMS_CATEGORY>(1)).empty());
    EXPECT_TRUE(Shop::getItems(static_cast<SHOP_ITEMS_CATEGORY>(-2)).empty());
}

TEST(ShopCatalogueTest, EveryPlacedSkinInItsCell)
{
    // Cell by cell, row by row, three a row.
    const std::vector<SHOP_ITEM> grid = {
        SHOP_ITEM_DEFAULT, SHOP_ITEM_HEARTY,   SHOP_ITEM_SHUTTER, SHOP_ITEM_MOON,   SHOP_ITEM_BOLT,
        SHOP_ITEM_DROP,    SHOP_ITEM_COSY,     SHOP_ITEM_BATSY,   SHOP_ITEM_BOWLY,  SHOP_ITEM_SLEEK,
        SHOP_ITEM_PICK,    SHOP_ITEM_RADIO,    SHOP_ITEM_HEAD,    SHOP_ITEM_TWISTY, SHOP_ITEM_LEAFY,
        SHOP_ITEM_SHROOM,  SHOP_ITEM_DIAMOND,  SHOP_ITEM_SUNNY,   SHOP_ITEM_TOMATO, SHOP_ITEM_SPADES,
        SHOP_ITEM_STARRY,  SHOP_ITEM_SHURIKEN, SHOP_ITEM_MOUSEY,  SHOP_ITEM_WINDY,  SHOP_ITEM_TOOTH,
        SHOP_ITEM_SQUARE,  SHOP_ITEM_LOUD,     SHOP_ITEM_CREST,   SHOP_ITEM_TENNIS, SHOP_ITEM_CLOVER,
        SHOP_ITEM_GHOST,   SHOP_ITEM_FLAME,    SHOP_ITEM_ACORN,   SHOP_ITEM_ROYAL,  SHOP_ITEM_BALLOON,
        SHOP_ITEM_ALIEN,
    };
    // Comparing the whole list catches two skins that swapped cells, which the counts above would
    // miss. 36 skins fill twelve rows of three.
    EXPECT_EQ(Shop::getItems(SHOP_CATEGORY_ALL), grid);
}
