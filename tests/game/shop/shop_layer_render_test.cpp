#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/ref_ptr.h"
#include "engine/io/user_default.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/scene/label.h"
#include "engine/scene/scene.h"
#include "game/app/space_director.h"
#include "game/platform/native_helper.h"
#include "game/screens/coins_ammount_sprite.h"
#include "game/shop/shop_layer.h"
#include "game/shop/shop_ball.h"
#include "game/shop/shop_layer_cell.h"
#include "game/shop/shop_manager.h"
#include "game/ui/sp_button.h"
#include "tests/game/game_gl_fixture.h"
#include "tests/game/gameplay/playfield_fixture.h"
#include "tests/game/platform/recording_host.h"
#include "tests/support/gl_fixture.h"

using engine::Color4B;
using engine::Rect;
using engine::Vec2;

namespace {

// The shop as the player first opens it, on the real GLES2 backend with the game's own
// pictures. Set PRISMO_SCREENSHOT_DIR to keep the frames for a look.
class ShopLayerRenderTest : public prismo::test::GameGlFixture,
                            public ::testing::WithParamInterface<engine::Size> {
protected:
    engine::Size viewSize() const override { return GetParam(); }

    void SetUp() override
    {
        GameGlFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ShopManager::getInstance()->preload();
        host = std::make_shared<prismo::test::RecordingHost>();
        host->answers["isHeyzapAvailable"] = true;
        NativeHelper::setHost(host);
        shop = ShopLayer::create();
        scene()->addChild(shop);
    }
    void TearDown() override
    {
        GameGlFixture::TearDown();
        NativeHelper::setHost(nullptr);
    }

    // Pixels of the last frame in the world rectangle that are not the shop's backdrop.
    int countNotBackdrop(const Rect& area) const
    {
        int count = 0;
        for (int y = static_cast<int>(area.getMinY()); y < static_cast<int>(area.getMaxY()); ++y)
            for (int x = static_cast<int>(area.getMinX()); x < static_cast<int>(area.getMaxX()); ++x)
                if (!prismo::test::colorNear(pixelAt(x, y), Color4B(15, 15, 15, 255), 6)) ++count;
        return count;
    }

    static Rect worldBox(engine::Node* node)
    {
        const Rect box = node->getBoundingBox();
        const Vec2 low = node->getParent()->convertToWorldSpace(Vec2(box.getMinX(), box.getMinY()));
        const Vec2 high = node->getParent()->convertToWorldSpace(Vec2(box.getMaxX(), box.getMaxY()));
        return Rect(low.x, low.y, high.x - low.x, high.y - low.y);
    }

    std::shared_ptr<prismo::test::RecordingHost> host;
    ShopLayer* shop = nullptr;
};

std::string sizeName(const engine::Size& s)
{
    return std::to_string(static_cast<int>(s.width)) + "x" + std::to_string(static_cast<int>(s.height));
}

TEST_P(ShopLayerRenderTest, TheGridIsDrawnOnlyInsideItsRectangle)
{
    step(2);
    keepScreenshot("shop_" + sizeName(GetParam()) + ".png");

    SPCollectionView* grid = shop->getGrid();
    const Rect gridBox = worldBox(grid);
    const Rect button = worldBox(shop->getVideoButton());
    // The first cell's frame: the gold of the skin in use.
    const Vec2 first = grid->getContainer()->convertToWorldSpace(grid->getCellAt(0, 0)->getPosition());
    const engine::Size cell = grid->getCellAt(0, 0)->getContentSize();
    const Color4B gold = pixelAt(static_cast<int>(first.x - 0.3f * cell.width),
                                 static_cast<int>(first.y - 0.3f * cell.height));
    EXPECT_GT(gold.r, 200);
    EXPECT_GT(gold.g, 170);
    EXPECT_LT(gold.b, 120);

    // Scrolled down by half a row, the first row is cut at the grid's top: the band
    // between that edge (and its line) and the video button shows only the backdrop,
    // left and right of the button, where the cells' frames would be.
    const float cellHeight = grid->getCellAt(0, 0)->getContentSize().height;
    grid->scrollToHeight(grid->getContentSize().height + 0.6f * cellHeight);
    step(2);
    keepScreenshot("shop_scrolled_" + sizeName(GetParam()) + ".png");
    const float bandLow = gridBox.getMaxY() + 0.01f * GetParam().height;
    const float bandHigh = button.getMinY() - 1.f;
    ASSERT_GT(bandHigh - bandLow, 4.f);
    const Rect left(gridBox.getMinX(), bandLow, button.getMinX() - gridBox.getMinX() - 2.f,
                    bandHigh - bandLow);
    const Rect right(button.getMaxX() + 2.f, bandLow, gridBox.getMaxX() - button.getMaxX() - 2.f,
                     bandHigh - bandLow);
    EXPECT_EQ(countNotBackdrop(left), 0);
    EXPECT_EQ(countNotBackdrop(right), 0);
    // Inside the grid the cut row still shows.
    EXPECT_GT(countNotBackdrop(Rect(gridBox.getMinX(), gridBox.getMaxY() - 0.05f * cellHeight - 6.f,
                                    gridBox.size.width, 6.f)),
              0);

    // The same band without clipping: the first row's frames would show there.
    grid->setClippingEnabled(false);
    step(1);
    EXPECT_GT(countNotBackdrop(left) + countNotBackdrop(right), 0);
}

// "+100" on the pink video button: white letters tall enough to read on a phone, and no
// wider than the button's right part beside its icon.
TEST_P(ShopLayerRenderTest, TheVideoRewardReadsOnItsButton)
{
    step(2);
    const Rect button = worldBox(shop->getVideoButton());
    const Rect label = worldBox(shop->getRewardCounter()->getCoinsLabel());
    int top = -1, bottom = -1, white = 0;
    for (int y = static_cast<int>(button.getMinY()); y < static_cast<int>(button.getMaxY()); ++y) {
        bool row = false;
        for (int x = static_cast<int>(label.getMinX()); x < static_cast<int>(label.getMaxX()); ++x) {
            const Color4B c = pixelAt(x, y);
            if (c.r > 235 && c.g > 235 && c.b > 235) {
                row = true;
                ++white;
            }
        }
        if (!row) continue;
        if (bottom < 0) bottom = y;
        top = y;
    }
    ASSERT_GE(top, 0) << "no white letters on the button";
    const float tall = static_cast<float>(top - bottom + 1);
    EXPECT_GE(tall, 0.34f * button.size.height);
    EXPECT_GE(tall, 15.f) << "at least 15 px on the smallest screen";
    EXPECT_GE(white, 2.f * tall) << "solid white strokes, not a thin grey blur";
}

// A cell not owned shows its lock or social icon on a clean ground: inside the icon's box the
// pixels are those of the icon over the cell's bare ground, with nothing of the skin behind it.
TEST_P(ShopLayerRenderTest, LockedAndSocialCellsShowOnlyTheirIcon)
{
    step(2);
    SPCollectionView* grid = shop->getGrid();
    struct Probe {
        const char* name;
        int index;  // in the grid, row by row
    };
    const Probe probes[] = {{"like", 1}, {"follow", 2}, {"locked", 3}, {"locked", 5}};
    std::vector<std::vector<Color4B>> shown;
    const auto iconPixels = [&](ShopLayerCell* cell) {
        const Rect box = worldBox(cell->getLockIcon());
        std::vector<Color4B> pixels;
        for (int y = static_cast<int>(box.getMinY()) + 1; y < static_cast<int>(box.getMaxY()) - 1; ++y)
            for (int x = static_cast<int>(box.getMinX()) + 1; x < static_cast<int>(box.getMaxX()) - 1; ++x)
                pixels.push_back(pixelAt(x, y));
        return pixels;
    };
    const auto cellAt = [&](const Probe& probe) {
        return static_cast<ShopLayerCell*>(grid->getCellAt(0, probe.index));
    };
    for (const Probe& probe : probes) {
        ASSERT_NE(cellAt(probe), nullptr);
        ASSERT_TRUE(cellAt(probe)->getLockIcon()->isVisible()) << probe.name;
        shown.push_back(iconPixels(cellAt(probe)));
    }
    // The same cells with their skins taken out from under the icons.
    for (const Probe& probe : probes) cellAt(probe)->getBall()->removeFromParent();
    step(1);
    for (std::size_t i = 0; i < std::size(probes); ++i) {
        SCOPED_TRACE(probes[i].name);
        const std::vector<Color4B> bare = iconPixels(cellAt(probes[i]));
        ASSERT_EQ(bare.size(), shown[i].size());
        int differing = 0;
        for (std::size_t p = 0; p < bare.size(); ++p)
            if (!prismo::test::colorNear(shown[i][p], bare[p], 2)) ++differing;
        EXPECT_EQ(differing, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, ShopLayerRenderTest,
                         ::testing::Values(engine::Size(720.f, 1280.f), engine::Size(540.f, 960.f),
                                           engine::Size(1536.f, 2048.f)),
                         [](const auto& info) { return sizeName(info.param); });

}  // namespace
