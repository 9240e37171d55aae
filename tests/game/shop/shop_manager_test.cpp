/*
 * Checks the shop manager and its data model against the enciphered file they keep on disk and the
 * selected skin kept in the user defaults. The manager loads its state when the singleton is first
 * asked for, so a test that needs a prepared file or setting writes it before the first
 * getInstance(). Results are read both through the manager and by deciphering the file again,
 * which separates what is remembered from what was saved. Throughout, the default skin has to be
 * owned, even after a file that cannot be used.
 */
#include "game/shop/shop_manager.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <climits>
#include <filesystem>
#include <fstream>

#include "engine/base/random.h"
#include "engine/io/file_utils.h"
#include "engine/io/user_default.h"
#include "game/shop/shop_data_model.h"
#include "game/shop/shop_item.h"
#include "game/shop/shop_manager_delegate.h"
#include "game/storage/sp_encryption.h"
#include "game/storage/sp_user_default.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

// Keeps every request in order, including those that store nothing.
class RecordingDelegate : public ShopManagerDelegate {
public:
    void shop_item_selected_didchange(SHOP_ITEM item) override { heard.push_back(item); }
    std::vector<SHOP_ITEM> heard;
};

// Each test runs in its own process, so the manager singleton starts fresh in
// the test's own writable directory.
class ShopManagerTest : public ::testing::Test {
protected:
    // The path is set first and the user defaults dropped after it, so that their next use starts
    // from the test's own directory. Both must happen before the manager is touched, since it
    // reads its state from there.
    void SetUp() override
    {
        engine::FileUtils::getInstance().setWritablePath(dir.str());
        engine::UserDefault::destroyInstance();
    }

    std::string shopFile() const { return dir.str() + ShopDataModel::FILE_NAME; }

    // Goes to the disk each time instead of asking the manager, so a change that was never saved
    // shows up. Text that does not parse leaves a document that is not an object, so check
    // IsObject() where that is possible.
    rapidjson::Document readShopFile() const
    {
        std::ifstream in(shopFile(), std::ios::binary);
        const std::string letters((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        rapidjson::Document document;
        document.Parse(SPEncryption::decryptString(letters).c_str());
        return document;
    }

    // Writes the content as given, replacing the old file; a caller wanting a readable shop file
    // enciphers it first. The stream is a temporary, so the file is closed when the statement ends
    // and can be read at once.
    void writeShopFile(const std::string& content) const
    {
        std::ofstream(shopFile(), std::ios::binary | std::ios::trunc) << content;
    }

    prismo::test::TempDir dir;
};

// Turns an array of ints into text such as "[2000,2004]". Any other kind gives an empty string, so
// a member of the wrong kind cannot pass for the empty array "[]".
std::string compact(const rapidjson::Value& value)
{
    std::string text;
    if (value.IsArray()) {
        text = "[";
        for (const auto& v : value.GetArray()) text += std::to_string(v.GetInt()) + ",";
        // Takes off the last comma: "[2000,2004," becomes "[2000,2004". An empty array is still
        // just "[" here and must keep it.
        if (text.size() > 1) text.pop_back();
        text += "]";
    }
    return text;
}

}  // namespace

TEST_F(ShopManagerTest, FirstStartOwnsAndSelectsTheDefaultSkin)
{
    // Asking for the manager is enough to create the file; nothing else has been called when it is
    // read below.
    auto shop = ShopManager::getInstance();
    const rapidjson::Document file = readShopFile();
    ASSERT_TRUE(file.IsObject());
    EXPECT_EQ(compact(file["puritems"]), "[2000]");
    EXPECT_EQ(compact(file["purisnotnew"]), "[2000]");
    EXPECT_EQ(compact(file["itemskills"]), "[]");
    EXPECT_EQ(compact(file["itemmodes"]), "[]");
    EXPECT_EQ(SPUserDefault::getInstance()->getIntegerForKey("pball", 0), 2000);
    EXPECT_EQ(shop->get_item_selected(SHOP_CATEGORY_BALLS), 2000);
    // A selection belongs to one category, so ALL has none and answers 0, as does a number that is
    // no category.
    EXPECT_EQ(shop->get_item_selected(SHOP_CATEGORY_ALL), 0);
    EXPECT_EQ(shop->get_item_selected(static_cast<SHOP_ITEMS_CATEGORY>(5)), 0);

    const auto locked = shop->get_items_locked(SHOP_CATEGORY_ALL);
    ASSERT_EQ(locked.size(), 35u);
    auto expected = Shop::getItems(SHOP_CATEGORY_ALL);
    // The default skin stands first in the catalogue; without it 35 of the 36 remain, in the same
    // order.
    expected.erase(expected.begin());
    EXPECT_EQ(locked, expected);
}

TEST_F(ShopManagerTest, PurchasesPersistAndAnOwnedSkinIsNotWrittenAgain)
{
    auto shop = ShopManager::getInstance();
    shop->set_item_purchase(SHOP_ITEM_MOON);
    shop->set_item_purchase(SHOP_ITEM_BOLT);
    EXPECT_EQ(compact(readShopFile()["puritems"]), "[2000,2004,2027]");

    // With the file gone, any save would bring it back, so its absence shows that the next two
    // calls wrote nothing.
    std::filesystem::remove(shopFile());
    shop->set_item_purchase(SHOP_ITEM_MOON);
    shop->set_item_not_new(SHOP_ITEM_DEFAULT);
    EXPECT_FALSE(std::filesystem::exists(shopFile())) << "nothing changed, so nothing is written";

    shop->set_item_not_new(SHOP_ITEM_MOON);
    EXPECT_TRUE(shop->is_item_not_new(SHOP_ITEM_MOON));
    EXPECT_EQ(compact(readShopFile()["purisnotnew"]), "[2000,2004]");

    shop->preload();  // read back from the file
    EXPECT_TRUE(shop->is_item_purchased(SHOP_ITEM_BOLT));
    EXPECT_FALSE(shop->is_item_purchased(SHOP_ITEM_SLEEK));
    // 36 skins less the default, MOON and BOLT.
    EXPECT_EQ(shop->get_items_locked(SHOP_CATEGORY_BALLS).size(), 33u);
}

TEST_F(ShopManagerTest, SelectionIsStoredAndTheDelegateHearsEveryRequest)
{
    auto shop = ShopManager::getInstance();
    RecordingDelegate delegate;
    shop->setDelegate(&delegate);
    shop->set_item_purchase(SHOP_ITEM_MOON);
    shop->set_item_selected(SHOP_ITEM_MOON);
    shop->set_item_selected(SHOP_ITEM_NONE);  // not a skin: nothing stored, still told
    EXPECT_EQ(delegate.heard, (std::vector<SHOP_ITEM>{SHOP_ITEM_MOON, SHOP_ITEM_NONE}));
    EXPECT_EQ(shop->get_item_selected(SHOP_CATEGORY_BALLS), SHOP_ITEM_MOON);
    EXPECT_EQ(SPUserDefault::getInstance()->getIntegerForKey("pball", 0), SHOP_ITEM_MOON);

    // Loads the state again, so the answer below comes from storage and not from memory.
    shop->preload();
    EXPECT_EQ(shop->get_item_selected(SHOP_CATEGORY_BALLS), SHOP_ITEM_MOON);
    // The delegate is a local of this test and the manager outlives it.
    shop->setDelegate(nullptr);
}

TEST_F(ShopManagerTest, DamagedFileGivesTheDefaultSkinBack)
{
    // MOON is stored as selected, but with the list of purchases unreadable it no longer counts as
    // owned, so the selection must fall back to the default as well.
    SPUserDefault::getInstance()->setIntegerForKey("pball", SHOP_ITEM_MOON);
    writeShopFile("THISISNOTAVALIDSHOPFILEATALL");
    // Has to exist before getInstance(), which loads the file and logs the damage.
    prismo::test::LogCapture log;
    auto shop = ShopManager::getInstance();
    EXPECT_EQ(log.count("invalida data"), 1);
    EXPECT_EQ(shop->get_items_purchased(SHOP_CATEGORY_ALL), std::vector<SHOP_ITEM>{SHOP_ITEM_DEFAULT});
    EXPECT_EQ(shop->get_item_selected(SHOP_CATEGORY_BALLS), SHOP_ITEM_DEFAULT);
    EXPECT_EQ(SPUserDefault::getInstance()->getIntegerForKey("pball", 0), SHOP_ITEM_DEFAULT);
    EXPECT_EQ(compact(readShopFile()["puritems"]), "[2000]");
    // The skins it held may still be read out of the copy kept beside it.
    const std::string path = engine::FileUtils::getInstance().getWritablePath() + "zembla0";
    std::ifstream kept(path + ".damaged", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), std::istreambuf_iterator<char>()),
              "THISISNOTAVALIDSHOPFILEATALL");
    EXPECT_EQ(log.count("zembla0: " + path + " is damaged; its content is kept in " + path + ".damaged"), 1);
}

// A file that deciphers but holds members of the wrong kind must not lose every
// later purchase.
TEST_F(ShopManagerTest, MembersOfTheWrongKindAreReplacedAndPurchasesPersist)
{
    // An object, a string and a number stand where arrays belong; itemskills alone has the right
    // kind. The purchase below makes the manager save, so the file then shows the repaired
    // members.
    writeShopFile(
        SPEncryption::encryptString(R"({"puritems":{},"purisnotnew":"x","itemskills":[],"itemmodes":7})"));
    ShopManager::getInstance()->set_item_purchase(SHOP_ITEM_MOON);
    const rapidjson::Document file = readShopFile();
    // The default skin was put back into the replaced list before MOON was added.
    EXPECT_EQ(compact(file["puritems"]), "[2000," + std::to_string(SHOP_ITEM_MOON) + "]");
    EXPECT_EQ(compact(file["purisnotnew"]), "[2000]");
    EXPECT_EQ(compact(file["itemmodes"]), "[]");
}

TEST_F(ShopManagerTest, PurchasedListsByCategoryAndRandomPicks)
{
    auto shop = ShopManager::getInstance();
    shop->set_item_purchase(static_cast<SHOP_ITEM>(7));  // not a skin, but stored as given
    shop->set_item_purchase(SHOP_ITEM_MOON);
    EXPECT_EQ(shop->get_items_purchased(SHOP_CATEGORY_ALL),
              (std::vector<SHOP_ITEM>{SHOP_ITEM_DEFAULT, static_cast<SHOP_ITEM>(7), SHOP_ITEM_MOON}));
    // The stored 7 appears under ALL but not under BALLS, since it is no ball in the catalogue.
    EXPECT_EQ(shop->get_items_purchased(SHOP_CATEGORY_BALLS),
              (std::vector<SHOP_ITEM>{SHOP_ITEM_DEFAULT, SHOP_ITEM_MOON}));
    EXPECT_TRUE(shop->get_items_purchased(static_cast<SHOP_ITEMS_CATEGORY>(3)).empty());

    engine::random::seed(3);
    for (int i = 0; i < 50; ++i) {
        // Owned are the default, 7 and MOON; with the first two excluded MOON is the one possible
        // pick, whatever the draw.
        EXPECT_EQ(shop->get_item_purchased_random({SHOP_ITEM_DEFAULT, static_cast<SHOP_ITEM>(7)}),
                  SHOP_ITEM_MOON);
        const SHOP_ITEM fresh = shop->get_item_new_random();
        EXPECT_FALSE(shop->is_item_purchased(fresh)) << fresh;
    }
    // With everything owned there is no new skin left to draw, yet the answer must still be one
    // from the catalogue.
    for (SHOP_ITEM item : Shop::getItems(SHOP_CATEGORY_ALL)) shop->set_item_purchase(item);
    const SHOP_ITEM any = shop->get_item_new_random();
    const auto all = Shop::getItems(SHOP_CATEGORY_ALL);
    EXPECT_NE(std::find(all.begin(), all.end(), any), all.end());

    ShopItem* item = shop->get_item(SHOP_ITEM_MOON);
    EXPECT_EQ(item->getId(), SHOP_ITEM_MOON);
    EXPECT_EQ(item->getImgPath(), "balls/circle_4.png");
    // The item comes with a reference that the caller has to release.
    item->release();
}

TEST_F(ShopManagerTest, LockCounters)
{
    auto shop = ShopManager::getInstance();
    ShopDataModel* data = shop->getDataModel();
    // Locks add up per skin: 2 + 3 gives MOON 5 in both counters, and BOLT's 1 stays apart. The
    // reset clears the seen counter and leaves the total.
    data->add_mode_lock(2, SHOP_ITEM_MOON);
    data->add_mode_lock(3, SHOP_ITEM_MOON);
    data->add_mode_lock(1, SHOP_ITEM_BOLT);
    EXPECT_EQ(data->get_modes_locks_unlocked_count(SHOP_ITEM_MOON), 5);
    EXPECT_EQ(data->get_modes_locks_seen_unlocked_count(SHOP_ITEM_MOON), 5);
    data->reset_modes_locks_seen_unlocked_count(SHOP_ITEM_MOON);
    EXPECT_EQ(data->get_modes_locks_seen_unlocked_count(SHOP_ITEM_MOON), 0);
    EXPECT_EQ(data->get_modes_locks_unlocked_count(SHOP_ITEM_MOON), 5);
    EXPECT_EQ(data->get_modes_locks_unlocked_count(SHOP_ITEM_SLEEK), 0);
    // One entry each for MOON and BOLT: the second add for MOON went into its existing entry, and
    // asking about SLEEK created none.
    EXPECT_EQ(readShopFile()["itemmodes"].Size(), 2u);
}

TEST_F(ShopManagerTest, LockCountersEditedToIntsEndStayThere)
{
    // Starts one below INT_MAX in locks and at INT_MAX in seenunlock. Adding 3 would overflow
    // both, so they must stop at 2147483647.
    writeShopFile(SPEncryption::encryptString(
        R"({"puritems":[2000],"purisnotnew":[2000],"itemskills":[],"itemmodes":[{"mode_id":)" +
        std::to_string(SHOP_ITEM_MOON) + R"(,"locks":2147483646,"seenunlock":2147483647}]})"));
    ShopDataModel* data = ShopManager::getInstance()->getDataModel();
    data->add_mode_lock(3, SHOP_ITEM_MOON);
    EXPECT_EQ(data->get_modes_locks_unlocked_count(SHOP_ITEM_MOON), INT_MAX);
    EXPECT_EQ(data->get_modes_locks_seen_unlocked_count(SHOP_ITEM_MOON), INT_MAX);
    // The limit holds in the saved file too, not just in memory.
    EXPECT_EQ(readShopFile()["itemmodes"][0]["locks"].GetInt(), INT_MAX);
}
