// The program started over settings and shop files that an edit, a bad disk or a
// careless player left in a state the game itself never writes: what the player
// sees, and what is stored afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/io/user_default.h"
#include "engine/scene/label.h"
#include "engine/scene/scene.h"
#include "game/app/game.h"
#include "game/app/game_scene.h"
#include "game/screens/coins_ammount_sprite.h"
#include "game/screens/hud_layer.h"
#include "game/shop/shop_data_model.h"
#include "game/shop/shop_layer.h"
#include "game/shop/shop_layer_cell.h"
#include "game/shop/shop_manager.h"
#include "game/storage/sp_user_default.h"
#include "host/desktop_toast.h"
#include "tests/host/game_run_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/unreadable_file.h"

namespace fs = std::filesystem;

namespace {

// Puts settings and shop files into the run's data folder, starts the program over them and looks
// at the screen, the managers and the disk. Settings live in a singleton, so the helpers destroy
// it whenever the next read has to come from the file and not from memory.
class StoredValuesTest : public prismo::test::GameRunFixture {
protected:
    fs::path shopFile() const { return dir.path() / ShopDataModel::FILE_NAME; }

    // A data folder holding nothing but what the case puts there.
    void emptyDataFolder()
    {
        // The live settings go first; otherwise values from the case before would stay in memory
        // although their file is gone.
        engine::UserDefault::destroyInstance();
        for (const auto& entry : fs::directory_iterator(dir.path())) fs::remove_all(entry.path());
    }
    // Settings as an earlier run (or an edit) left them on the disk.
    static void storeSettings(const std::function<void(SPUserDefault&)>& write)
    {
        write(*SPUserDefault::getInstance());
        // Flush before destroy: the first puts the values on the disk, the second makes the next
        // getInstance load them from there.
        engine::UserDefault::getInstance().flush();
        engine::UserDefault::destroyInstance();
    }
    // What the next start reads from the disk.
    static int storedInteger(const char* key)
    {
        // Reads past the running program's memory by writing out, dropping and reloading the
        // settings. The fallback of -1 tells a key that was never stored from a stored 0. It
        // replaces the settings object, so the tests call it last in a case.
        engine::UserDefault::getInstance().flush();
        engine::UserDefault::destroyInstance();
        return SPUserDefault::getInstance()->getIntegerForKey(key, -1);
    }
    // Gives null when the running scene has no child of that name or the child is of another type.
    // A scene must be running.
    static DesktopToast* toast()
    {
        return dynamic_cast<DesktopToast*>(
            engine::Director::getInstance()->getRunningScene()->getChildByName(DesktopToast::kName));
    }
    // Returns nothing because the ASSERT_ macros need a void function; a failure leaves this
    // helper but does not by itself end the test that called it.
    void openShop()
    {
        ASSERT_TRUE(untilMenu());
        tapButton(main()->getHud()->getShopButton());
        step(30);
        ASSERT_NE(main()->getShopLayer(), nullptr);
    }
    void tapCell(int index)
    {
        auto* cell = static_cast<ShopLayerCell*>(main()->getShopLayer()->getGrid()->getCellAt(0, index));
        ASSERT_NE(cell, nullptr);
        // A node's position is given in its parent's space, so the parent has to do the conversion
        // to world points.
        tapAt(cell->getParent()->convertToWorldSpace(cell->getPosition()));
        step();
    }
};

TEST_F(StoredValuesTest, APurchaseTheShopFileCannotTakeCostsNoGemsAndSaysSo)
{
    // beforeStart acts on the file before the program loads it, afterStart once it is running.
    // That separates a shop that could not be read from one that was read well and can no longer
    // be saved.
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> beforeStart, afterStart;
        bool stored;
    };
    // Makes the shop file's own path a directory with something in it, so that neither writing to
    // the path nor renaming a new file over it can succeed.
    const auto directoryInTheWay = [](const fs::path& file) {
        fs::remove_all(file);
        fs::create_directories(file / "in the way");
    };
    const Case cases[] = {
        {"a directory where the shop file belongs",
         [](const fs::path& file) {
             prismo::test::makeUnreadable(prismo::test::Unreadable::DIRECTORY, file, "");
         },
         [](const fs::path&) {}, false},
        {"the shop file cannot be replaced any more", [](const fs::path&) {}, directoryInTheWay, false},
        {"a shop file that takes the purchase", [](const fs::path&) {}, [](const fs::path&) {}, true},
    };
    const int moon = 3;  // the fourth cell of the grid, sold for 500 gems
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        emptyDataFolder();
        storeSettings([](SPUserDefault& settings) { settings.setIntegerForKey("coins", 5000); });
        c.beforeStart(shopFile());
        launch(3);
        c.afterStart(shopFile());
        openShop();
        tapCell(moon);

        // The price leaves the balance only if the purchase was stored: 5000 - 500 = 4500,
        // otherwise still 5000.
        const int gems = c.stored ? 4500 : 5000;
        EXPECT_EQ(Game::getCoins(), gems);
        EXPECT_EQ(main()->getHud()->getCoinsSprite()->getCoinsLabel()->getString(), std::to_string(gems));
        EXPECT_EQ(ShopManager::getInstance()->is_item_purchased(SHOP_ITEM_MOON), c.stored);
        // The ball in use must change together with ownership; a purchase that failed may not
        // leave the player with the new skin selected.
        EXPECT_EQ(ShopManager::getInstance()->get_item_selected(SHOP_CATEGORY_BALLS),
                  c.stored ? SHOP_ITEM_MOON : SHOP_ITEM_DEFAULT);
        const std::string told = toast() ? toast()->getMessage() : "<nothing>";
        // Both directions count: the message has to appear when the purchase failed and must be
        // absent when it was stored.
        EXPECT_EQ(told.find("no gems were taken") != std::string::npos, !c.stored) << told;
        EXPECT_EQ(storedInteger("coins"), gems);
    }
}

TEST_F(StoredValuesTest, AHostileSkinOrBalanceFallsBackAtStartWithOneLine)
{
    struct Case {
        const char* what;
        int selected;  // "pball" as stored
        int coins;
        bool shopReadable;
        SHOP_ITEM used;
        const char* line;  // the one line that says so, or nothing
    };
    // The table and the checks below compare these two by address, not by text, so a new row has
    // to use the variables instead of repeating the words.
    const char* skinLine = "is not one of the player's balls";
    const char* gemsLine = "is no balance";
    const Case cases[] = {
        {"a skin that does not exist", 2039, 10, true, SHOP_ITEM_DEFAULT, skinLine},
        {"a number below every skin", 1500, 10, true, SHOP_ITEM_DEFAULT, skinLine},
        {"a skin the shop never offers", 2014, 10, true, SHOP_ITEM_DEFAULT, skinLine},
        {"a skin the player does not own", 2005, 10, true, SHOP_ITEM_DEFAULT, skinLine},
        {"a negative balance", 2004, -500, true, SHOP_ITEM_MOON, gemsLine},
        {"an owned skin stays", 2004, 10, true, SHOP_ITEM_MOON, nullptr},
        {"ownership unknown: the choice stands", 2005, 10, false, static_cast<SHOP_ITEM>(2005), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        emptyDataFolder();
        // The player owns MOON (2004) besides DEFAULT.
        ShopManager::getInstance()->preload();
        ShopManager::getInstance()->set_item_purchase(SHOP_ITEM_MOON);
        // Done after the purchase, so that a shop file which knew the answer is replaced by
        // something that cannot be read. Ownership is then unknown, which must not be taken for
        // "not owned".
        if (!c.shopReadable)
            prismo::test::makeUnreadable(prismo::test::Unreadable::DIRECTORY, shopFile(), "");
        storeSettings([&](SPUserDefault& settings) {
            settings.setIntegerForKey("pball", c.selected);
            settings.setIntegerForKey("coins", c.coins);
        });

        // Capturing starts after the files are prepared, so messages from the preparation are not
        // counted.
        prismo::test::LogCapture log;
        launch(4);
        ASSERT_TRUE(untilMenu());
        step(60);
        EXPECT_EQ(ShopManager::getInstance()->get_item_selected(SHOP_CATEGORY_BALLS), c.used);
        // A negative balance shows as 0: -500 gives "0", while 10 stays "10".
        const std::string shown = std::to_string(c.coins < 0 ? 0 : c.coins);
        EXPECT_EQ(main()->getHud()->getCoinsSprite()->getCoinsLabel()->getString(), shown);
        // One line exactly where the row names it and none elsewhere, so a repeated warning fails
        // as well as a missing one.
        EXPECT_EQ(log.count(skinLine), c.line == skinLine ? 1 : 0);
        EXPECT_EQ(log.count(gemsLine), c.line == gemsLine ? 1 : 0);
        // A bad skin number has to be caught before an image is loaded for it, not by a failing
        // texture.
        EXPECT_EQ(log.count("could not become a texture"), 0);
        // The fallback is written back as well: 2039 is replaced on the disk by the default's
        // number and -500 by 0, so the next start reads usable values.
        EXPECT_EQ(storedInteger("pball"), static_cast<int>(c.used));
        EXPECT_EQ(storedInteger("coins"), c.coins < 0 ? 0 : c.coins);
    }
}

}  // namespace
