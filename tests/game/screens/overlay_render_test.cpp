/*
 * Draws the game-over, pause, settings, tutorial and quit screens one at a time over a coloured
 * field and checks pixels of the finished frame. Each test creates its layer, adds it to the
 * scene, steps some frames and keeps a screenshot; only then does it read pixels. Backdrops are
 * compared with a computed blend of the field, while text and icons are checked by counting
 * matching pixels inside their boxes. Game-over, pause and settings are also told to animate in,
 * so their frames must be stepped before the opacity can be exact.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/ref_ptr.h"
#include "engine/io/user_default.h"
#include "engine/render/image.h"
#include "engine/scene/label.h"
#include "engine/scene/scene.h"
#include "game/app/game.h"
#include "game/app/space_director.h"
#include "game/screens/exit_layer.h"
#include "game/screens/game_over_layer.h"
#include "game/screens/pause_layer.h"
#include "game/screens/settings_layer.h"
#include "game/screens/tutorial_layer.h"
#include "game/ui/sp_button.h"
#include "tests/game/game_gl_fixture.h"
#include "tests/game/gameplay/playfield_fixture.h"
#include "tests/support/gl_fixture.h"

namespace {

using prismo::test::colorNear;

// Under every screen: a plain blue field, so the backdrop's darkening can be measured.
const engine::Color3B kField(40, 120, 200);

class OverlayRenderTest : public prismo::test::GameGlFixture {
protected:
    engine::Size viewSize() const override { return engine::Size(540.f, 960.f); }
    void SetUp() override
    {
        GameGlFixture::SetUp();
        // A fatal failure in the base setup ends only that function, so it has to be checked here
        // before the scene is used.
        if (IsSkipped() || HasFatalFailure()) return;
        // The z-order of -10 keeps the field behind the layers, which the tests add at 2 and
        // above.
        scene()->addChild(prismo::test::plainRect(0.f, 0.f, 540.f, 960.f, kField), -10);
    }
    void TearDown() override { GameGlFixture::TearDown(); }

    // Pixels near `color` in a box around a node's place on screen.
    int countNear(const engine::Node* node, const engine::Color4B& color, int tolerance = 6)
    {
        // The bounding box is in the parent's space, so the parent's transform turns it into
        // screen pixels.
        const engine::Rect box = node->getParent()->getNodeToWorldTransform().apply(node->getBoundingBox());
        int count = 0;
        for (int y = static_cast<int>(box.getMinY()) + 1; y < static_cast<int>(box.getMaxY()); ++y) {
            for (int x = static_cast<int>(box.getMinX()) + 1; x < static_cast<int>(box.getMaxX()); ++x) {
                // A box may reach past the screen; the limits repeat viewSize() and have to change
                // with it.
                if (x < 0 || y < 0 || x >= 540 || y >= 960) continue;
                if (colorNear(pixelAt(x, y), color, tolerance)) ++count;
            }
        }
        return count;
    }

    // The field dimmed by a backdrop of `color` at `opacity`.
    static engine::Color4B dimmed(const engine::Color3B& color, int opacity)
    {
        // Source-over blending in whole numbers; the 127 rounds to nearest. Black at 153 over the
        // field leaves 102/255 of it: (40, 120, 200) becomes (16, 48, 80).
        const auto mix = [opacity](int top, int under) {
            return static_cast<std::uint8_t>((top * opacity + under * (255 - opacity) + 127) / 255);
        };
        return engine::Color4B(mix(color.r, kField.r), mix(color.g, kField.g), mix(color.b, kField.b), 255);
    }
};

}  // namespace

TEST_F(OverlayRenderTest, GameOverDimsTheFieldUnderTheScoresAndButtons)
{
    Game::setScore(2480, 0);
    GameOverLayer* layer = GameOverLayer::create();
    scene()->addChild(layer, 2);
    layer->animateOnEnter(GameOverInfo{2480, 2480});
    step(60);
    keepScreenshot("game_over.png");

    EXPECT_TRUE(colorNear(pixelAt(20, 480), dimmed(engine::Color3B::BLACK, 153)));
    // Glyphs leave gaps in their box, so matching pixels are counted rather than one point probed.
    // This shows that text of that colour is drawn, not what it says.
    EXPECT_GT(countNear(layer->scoreLabel, engine::Color4B(255, 255, 255, 255)), 200);
    EXPECT_GT(countNear(layer->bestLabel, engine::Color4B(254, 221, 51, 255)), 50);
    // The play button is drawn where it stands, not the dimmed field.
    const engine::Color4B field = dimmed(engine::Color3B::BLACK, 153);
    const engine::Rect play =
        layer->getContainer()->getNodeToWorldTransform().apply(layer->playButton->getBoundingBox());
    EXPECT_FALSE(
        colorNear(pixelAt(static_cast<int>(play.getMidX()), static_cast<int>(play.getMidY())), field, 8));
}

TEST_F(OverlayRenderTest, PauseDarkensTheFieldAlmostToBlackUnderItsTitle)
{
    PauseLayer* layer = PauseLayer::create();
    scene()->addChild(layer, 110);
    layer->animateOnEnter();
    step(30);
    keepScreenshot("pause.png");

    // At 232 only 23/255 of the field remains, about (4, 11, 18).
    EXPECT_TRUE(colorNear(pixelAt(20, 480), dimmed(engine::Color3B::BLACK, 232)));
    EXPECT_GT(countNear(layer->pauseTitle, engine::Color4B(255, 255, 255, 255)), 200);
    // This box is used without a transform, so it matches the screen only while the button's
    // parent space does.
    const engine::Rect resume = layer->resumeButton->getBoundingBox();
    EXPECT_FALSE(colorNear(pixelAt(static_cast<int>(resume.getMidX()), static_cast<int>(resume.getMidY())),
                           dimmed(engine::Color3B::BLACK, 232), 8));
}

TEST_F(OverlayRenderTest, SettingsShowTheGreyStripUnderTheSeparatorAndTheWhiteTitle)
{
    SettingsLayer* layer = SettingsLayer::create();
    scene()->addChild(layer, 150);
    layer->animateOnEnter();
    step(30);
    keepScreenshot("settings.png");

    EXPECT_TRUE(colorNear(pixelAt(20, 480), dimmed(engine::Color3B(15, 15, 15), 238)));
    // Near the bottom the strip's own grey is expected with no field mixed in; probing both sides
    // shows that it spans the width.
    EXPECT_TRUE(colorNear(pixelAt(20, 10), engine::Color4B(78, 78, 78, 255)));
    EXPECT_TRUE(colorNear(pixelAt(520, 10), engine::Color4B(78, 78, 78, 255)));
    EXPECT_GT(countNear(layer->getTitleLabel(), engine::Color4B(255, 255, 255, 255)), 100);
    EXPECT_GT(countNear(layer->playMoreLabel, engine::Color4B(255, 255, 255, 255)), 20);
}

TEST_F(OverlayRenderTest, TheTutorialCoversTheFieldWithItsPicture)
{
    TutorialLayer* layer = TutorialLayer::create();
    scene()->addChild(layer, 160);
    step(30);
    keepScreenshot("tutorial.png");

    // Two opposite corners show the plain backdrop colour, with none of the blue field coming
    // through.
    EXPECT_TRUE(colorNear(pixelAt(5, 5), engine::Color4B(15, 15, 15, 255)));
    EXPECT_TRUE(colorNear(pixelAt(535, 955), engine::Color4B(15, 15, 15, 255)));
    const engine::Rect picture =
        layer->getContainer()->getNodeToWorldTransform().apply(layer->tutorialPicture->getBoundingBox());
    EXPECT_NEAR(0.65f * layer->getContainer()->getContentSize().height, picture.size.height, 0.5f);
}

// The picture teaches the four power-ups: each stands in its own cell of a two-by-two grid in the
// lower part, its disc in the colour the field shows it in, its name in white beside it.
TEST_F(OverlayRenderTest, TheTutorialShowsEachPowerUpWithItsName)
{
    TutorialLayer* layer = TutorialLayer::create();
    scene()->addChild(layer, 160);
    step(30);
    const engine::Rect picture =
        layer->getContainer()->getNodeToWorldTransform().apply(layer->tutorialPicture->getBoundingBox());
    // Fractions of the picture from its top-left corner, as it is drawn.
    const auto count = [&](float left, float top, float right, float bottom, auto&& matches) {
        // Fractions run down from the top while screen y runs up, so the bottom fraction gives the
        // first row. There is no clipping here: the region has to lie on the screen.
        int n = 0;
        for (int y = static_cast<int>(picture.getMaxY() - bottom * picture.size.height);
             y < static_cast<int>(picture.getMaxY() - top * picture.size.height); ++y) {
            for (int x = static_cast<int>(picture.getMinX() + left * picture.size.width);
                 x < static_cast<int>(picture.getMinX() + right * picture.size.width); ++x) {
                if (matches(pixelAt(x, y))) ++n;
            }
        }
        return n;
    };
    // Ratios between channels accept shaded and smoothed edges, while the minimum keeps out the
    // dark backdrop. White fails green, since 255 is not above 510.
    const auto green = [](const engine::Color4B& c) { return c.g > 80 && c.g > 2 * c.r && c.g > 2 * c.b; };
    const auto purple = [](const engine::Color4B& c) { return c.b > 80 && c.r > 60 && c.g < c.r / 2; };
    const auto white = [](const engine::Color4B& c) { return c.r > 230 && c.g > 230 && c.b > 230; };
    struct Cell {
        const char* name;
        float x, y;  // the power-up's middle
        std::function<bool(const engine::Color4B&)> disc;
    };
    const Cell cells[] = {
        {"level up", 0.09f, 0.77f, green},
        {"clone", 0.53f, 0.77f, green},
        {"gems", 0.09f, 0.905f, purple},
        {"enlarge", 0.53f, 0.905f, white},
    };
    for (const Cell& cell : cells) {
        SCOPED_TRACE(cell.name);
        EXPECT_GT(count(cell.x - 0.045f, cell.y - 0.03f, cell.x + 0.045f, cell.y + 0.03f, cell.disc), 30);
        // Its name on the line above the middle, right of the disc.
        EXPECT_GT(count(cell.x + 0.09f, cell.y - 0.026f, cell.x + 0.35f, cell.y - 0.004f, white), 30);
    }
}

TEST_F(OverlayRenderTest, TheQuitQuestionStandsOverANearlyBlackScreen)
{
    ExitLayer* layer = ExitLayer::create();
    scene()->addChild(layer, 9999);
    step(30);
    keepScreenshot("exit.png");

    // At 250 just 5/255 of the field is left, about (1, 2, 4).
    EXPECT_TRUE(colorNear(pixelAt(20, 480), dimmed(engine::Color3B::BLACK, 250)));
    EXPECT_GT(countNear(layer->questionLabel, engine::Color4B(255, 255, 255, 255)), 200);
}
