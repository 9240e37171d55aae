// Every screen of the main scene drawn twice from the same state: the old way (each
// command in its order) and planned (hidden draws left out, the flat ground as the
// clear, draws gathered by material). The pixels must not tell them apart. And the
// shop's grid, scrolled so that cells cross its edge, shows nothing outside its clip.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/input/event_dispatcher.h"
#include "engine/render/renderer.h"
#include "engine/scene/director.h"
#include "tests/game/app/main_scene_gl_fixture.h"
#include "game/app/game_scene.h"
#include "game/gameplay/gameplayb2d.h"
#include "game/screens/continue_layer.h"
#include "game/screens/hud_layer.h"
#include "game/screens/pause_layer.h"
#include "game/shop/shop_layer.h"
#include "game/ui/sp_button.h"
#include "game/ui/sp_collection_view.h"

namespace {

using engine::Vec2;
using Phase = engine::EventDispatcher::TouchPhase;

// The game's own size, and a wider screen whose backdrop shows beside the playfield.
class PlannedFrameRenderTest : public prismo::test::MainSceneGlFixture,
                               public ::testing::WithParamInterface<engine::Size> {
protected:
    engine::Size viewSize() const override { return GetParam(); }

    void TearDown() override
    {
        // A fatal assertion during an unplanned pass would leave planning off, so it is turned on
        // again here while the fixture is still up.
        director()->getRenderer()->setPlanning(true);
        MainSceneGlFixture::TearDown();
    }

    // The frame as it stands, drawn the old way and planned.
    void expectBothWaysAlike(const std::string& screen)
    {
        SCOPED_TRACE(screen);
        engine::Renderer& renderer = *director()->getRenderer();
        std::vector<std::uint8_t> frames[2];
        unsigned drawCalls[2] = {};
        // Pass 0 draws in command order and pass 1 planned. Neither calls step(), so the scene is
        // not moved on by a test frame between the two pictures.
        for (int planned = 0; planned < 2; ++planned) {
            renderer.setPlanning(planned == 1);
            director()->drawScene();
            drawCalls[planned] = renderer.getFrameStats().drawCalls;
            int width = 0, height = 0;
            ASSERT_TRUE(view()->readPixels(frames[planned], width, height));
        }
        // The loop below indexes both frames with one counter, so unequal sizes must stop the
        // helper first.
        ASSERT_EQ(frames[0].size(), frames[1].size());
        int differing = 0, firstAt = -1;
        // This walks colour channels, four to a pixel, and lets a difference of one step pass. The
        // first bad channel is kept as a pixel index: with a width of 540, channel 4324 is pixel
        // 1081, reported as (1, 2).
        for (std::size_t i = 0; i < frames[0].size(); ++i)
            if (std::abs(frames[0][i] - frames[1][i]) > 1) {
                if (firstAt < 0) firstAt = static_cast<int>(i / 4);
                ++differing;
            }
        const int width = static_cast<int>(viewSize().width);
        EXPECT_EQ(differing, 0) << "channels more than one step apart; the first at pixel ("
                                << firstAt % width << ", " << firstAt / width << ") from the top-left";
        // Planning may drop or gather draws but must not need more of them than the plain order.
        EXPECT_LE(drawCalls[1], drawCalls[0]);
        keepScreenshot("planned_" + screen + ".png");
    }
};

// One scene is walked through all four screens. Each layer is asserted to exist before it is
// compared, since otherwise a missed tap would compare the wrong screen and still pass.
TEST_P(PlannedFrameRenderTest, TheMenuPlayingPauseAndShopLookTheSameDrawnEitherWay)
{
    GameScene* main = buildMain();
    ASSERT_NE(main, nullptr);
    step(10);
    expectBothWaysAlike("menu");

    tapButton(main->getHud()->getShopButton());
    step(40);
    ASSERT_NE(main->getShopLayer(), nullptr);
    expectBothWaysAlike("shop");
    tapButton(main->getShopLayer()->getBackButton());
    step(40);

    // On the 540 by 960 screen this is (270, 384), a point on the field, and the touch starts
    // play.
    tapAt(Vec2(0.5f * viewSize().width, 0.4f * viewSize().height));
    step(60);
    expectBothWaysAlike("playing");

    tapButton(main->getHud()->getPauseButton());
    step(30);
    ASSERT_NE(main->getPauseLayer(), nullptr);
    expectBothWaysAlike("pause");
}

TEST_P(PlannedFrameRenderTest, TheContinueOfferAndTheGameOverLookTheSameDrawnEitherWay)
{
    // With a video ready, the lost game leads to the continue offer first; declining it below
    // brings the game-over screen.
    GameScene* main = buildMain(true);
    ASSERT_NE(main, nullptr);
    step(10);
    tapAt(Vec2(0.5f * viewSize().width, 0.4f * viewSize().height));
    step(60);
    main->getGameplay()->game_over();
    step(40);
    ASSERT_NE(main->getContinueLayer(), nullptr);
    expectBothWaysAlike("continue");

    tapButton(main->getContinueLayer()->getNoThanksButton());
    step(60);
    ASSERT_NE(main->getGameOverLayer(), nullptr);
    expectBothWaysAlike("gameover");
}

TEST_P(PlannedFrameRenderTest, TheShopsScrolledGridShowsNothingOutsideItsClip)
{
    GameScene* main = buildMain();
    ASSERT_NE(main, nullptr);
    step(10);
    tapButton(main->getHud()->getShopButton());
    step(40);
    ASSERT_NE(main->getShopLayer(), nullptr);
    SPCollectionView* grid = main->getShopLayer()->getGrid();
    const engine::Rect clip = grid->getScissorRect();

    // A drag up by a third of a cell, held, so that a row of cells crosses the clip's top.
    const float x = clip.getMidX();
    // For a cell 200 high the rise is 60, which the loop covers in ten moves of 6, one per frame.
    const float rise = 0.3f * grid->getCells().front()->getContentSize().height;
    director()->getEventDispatcher()->queueTouch(Phase::BEGAN, 0, Vec2(x, clip.getMidY()));
    step();
    for (int i = 1; i <= 10; ++i) {
        director()->getEventDispatcher()->queueTouch(Phase::MOVED, 0, Vec2(x, clip.getMidY() + rise * i / 10.f));
        step();
    }
    bool crossing = false;
    for (SPCollectionViewCell* cell : grid->getCells()) {
        const engine::Rect box = cell->getBoundingBox();
        const float top = cell->getParent()->convertToWorldSpace(Vec2(0.f, box.getMaxY())).y;
        const float bottom = cell->getParent()->convertToWorldSpace(Vec2(0.f, box.getMinY())).y;
        // The cell must reach more than 10 above the clip, because the rows sampled below lie 4 to
        // 8 above it. A cell ending lower would leave them plain even without clipping.
        if (cell->isVisible() && top > clip.getMaxY() + 10.f && bottom < clip.getMaxY()) crossing = true;
    }
    ASSERT_TRUE(crossing) << "no cell reaches past the top of the grid";

    for (int planned = 0; planned < 2; ++planned) {
        SCOPED_TRACE(planned ? "planned" : "the old way");
        director()->getRenderer()->setPlanning(planned == 1);
        director()->drawScene();
        step(0);
        // Above the clip (past the line along its top edge) only the backdrop shows.
        const engine::Color4B backdrop{15, 15, 15, 255};
        int outside = 0, inside = 0;
        // Every third column is sampled, 2 in from either side. A clip from 20 to 520 gives 166
        // columns, so 830 samples above the edge and 166 just under it.
        for (int px = static_cast<int>(clip.getMinX()) + 2; px < static_cast<int>(clip.getMaxX()) - 2; px += 3) {
            for (int dy = 4; dy < 9; ++dy)
                if (!prismo::test::colorNear(pixelAt(px, static_cast<int>(clip.getMaxY()) + dy), backdrop, 1))
                    ++outside;
            if (!prismo::test::colorNear(pixelAt(px, static_cast<int>(clip.getMaxY()) - 3), backdrop, 1)) ++inside;
        }
        EXPECT_EQ(outside, 0) << "cells drawn past the top of the grid";
        // Without this check an empty grid would also pass the one above.
        EXPECT_GT(inside, 20) << "the cells crossing the edge show inside it";
    }
    // The touch ends only after both passes, at the height of its last move, so the grid was held
    // for each drawing.
    director()->getEventDispatcher()->queueTouch(Phase::ENDED, 0, Vec2(x, clip.getMidY() + rise));
    step();
}

INSTANTIATE_TEST_SUITE_P(Sizes, PlannedFrameRenderTest,
                         ::testing::Values(engine::Size(540.f, 960.f), engine::Size(720.f, 960.f)),
                         [](const ::testing::TestParamInfo<engine::Size>& size) {
                             // Test names may hold only letters, digits and underscores. The casts
                             // drop the decimal point that to_string gives a float, so the first
                             // size becomes "540x960".
                             return std::to_string(static_cast<int>(size.param.width)) + "x" +
                                    std::to_string(static_cast<int>(size.param.height));
                         });

}  // namespace
