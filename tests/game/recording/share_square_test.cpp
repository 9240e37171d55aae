#include "game/recording/share_square.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/base/ref_ptr.h"
#include "engine/io/file_utils.h"
#include "engine/io/user_default.h"
#include "engine/render/image.h"
#include "engine/scene/label.h"
#include "game/app/game.h"
#include "game/app/space_director.h"
#include "tests/game/game_gl_fixture.h"
#include "tests/game/gameplay/playfield_fixture.h"
#include "tests/game/screens/overlay_fixture.h"
#include "tests/support/gl_fixture.h"

namespace {

using ShareSquareTest = prismo::test::OverlayFixture;

engine::Label* labelReading(ShareSquare* card, const std::string& text)
{
    for (engine::Node* child : card->getChildren()) {
        auto* label = dynamic_cast<engine::Label*>(child);
        if (label && label->getString() == text) return label;
    }
    return nullptr;
}

}  // namespace

TEST_F(ShareSquareTest, TheCardShowsTheStoredBestScoreAndZeroWithoutOne)
{
    ShareSquare* fresh = ShareSquare::createWithSize(engine::Size(540.f, 540.f));
    ASSERT_NE(nullptr, fresh);
    EXPECT_EQ("0", fresh->getScoreLabel()->getString());

    Game::setScore(4812, 0);
    ShareSquare* card = ShareSquare::createWithSize(engine::Size(540.f, 540.f));
    EXPECT_EQ("4812", card->getScoreLabel()->getString());
    EXPECT_NE(nullptr, labelReading(card, "CAN YOU BEAT ME?"));
    EXPECT_EQ("#Prismo", card->getHashtagLabel()->getString());
}

TEST_F(ShareSquareTest, ElementsAreSizedAndPlacedOnTheCardsHeight)
{
    ShareSquare* card = ShareSquare::createWithSize(engine::Size(640.f, 1136.f));
    EXPECT_EQ(engine::Size(640.f, 1136.f), card->getContentSize());

    engine::Label* score = card->getScoreLabel();
    EXPECT_NEAR(170.4f, score->getFontSize(), 1e-3f);
    EXPECT_EQ(engine::Vec2(0.5f, 0.5f), score->getAnchorPoint());
    EXPECT_NEAR(320.f, score->getPositionX(), 1e-3f);
    EXPECT_NEAR(607.76f, score->getPositionY(), 1e-3f);
    EXPECT_EQ(engine::Color3B(224, 222, 51), score->getColor());

    engine::Label* hashtag = card->getHashtagLabel();
    EXPECT_NEAR(85.2f, hashtag->getFontSize(), 1e-3f);
    EXPECT_NEAR(320.f, hashtag->getPositionX(), 1e-3f);
    EXPECT_NEAR(73.84f, hashtag->getPositionY(), 1e-3f);
    EXPECT_EQ(engine::Color3B(191, 191, 191), hashtag->getColor());

    engine::Label* challenge = labelReading(card, "CAN YOU BEAT ME?");
    ASSERT_NE(nullptr, challenge);
    EXPECT_NEAR(454.4f, challenge->getPositionY(), 1e-3f);
    EXPECT_EQ(engine::Color3B::WHITE, challenge->getColor());
}

namespace {

class ShareSquareRenderTest : public prismo::test::GameGlFixture {
protected:
    engine::Size viewSize() const override { return engine::Size(540.f, 960.f); }
    void SetUp() override
    {
        GameGlFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // One pixel a point, so the picture is as large as the card.
        director()->setContentScaleFactor(1.f);
    }
    void TearDown() override { GameGlFixture::TearDown(); }
};

}  // namespace

// A card taller than the game's frame, so the white card shows above and below it.
TEST_F(ShareSquareRenderTest, ARenderedCardSavesAPngOfItsSizeWithTheWhiteCardAndTheGoldScore)
{
    Game::setScore(88, 0);
    ShareSquare* card = ShareSquare::createWithSize(engine::Size(300.f, 600.f));
    // Where the main scene puts it on screen does not matter to the picture.
    card->setPosition(150.f, 150.f);
    std::string written;
    ASSERT_TRUE(card->renderToFile("snapshot.png", &written));
    EXPECT_EQ(writableDir().str() + "snapshot.png", written);
    ASSERT_TRUE(std::filesystem::exists(written));
    // With PRISMO_SCREENSHOT_DIR set, the card is kept there to be looked at.
    if (const char* folder = std::getenv("PRISMO_SCREENSHOT_DIR"); folder && *folder) {
        std::filesystem::copy_file(written, std::filesystem::path(folder) / "share_card.png",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    EXPECT_EQ(engine::Vec2(150.f, 150.f), card->getPosition());

    engine::RefPtr<engine::Image> image(engine::Image::create());
    ASSERT_TRUE(image->initWithImageFile(written));
    ASSERT_EQ(300, image->getWidth());
    ASSERT_EQ(600, image->getHeight());

    using prismo::test::colorNear;
    const engine::Color4B white(255, 255, 255, 255);
    // The frame is 300 x 533: 33 rows of card above and below it.
    EXPECT_TRUE(colorNear(image->getPixel(5, 5), white));
    EXPECT_TRUE(colorNear(image->getPixel(295, 594), white));
    EXPECT_TRUE(colorNear(image->getPixel(150, 2), white));
    // Inside the frame it is dark.
    const engine::Color4B dark = image->getPixel(10, 300);
    EXPECT_LT(dark.r, 80);
    EXPECT_EQ(255, dark.a);

    // Somewhere on the score's digits the gold shows; counted from the top, its centre
    // is at 600 - 0.535 * 600 = 279.
    int gold = 0;
    for (int y = 240; y < 320; ++y) {
        for (int x = 100; x < 200; ++x) {
            if (colorNear(image->getPixel(x, y), engine::Color4B(224, 222, 51, 255), 6)) ++gold;
        }
    }
    EXPECT_GT(gold, 100);
}

// The main scene shares a square card as wide as the screen: the card's picture,
// scaled to that width, must keep the logo and the row of level colours inside it.
TEST_F(ShareSquareRenderTest, ASquareCardShowsTheWholeLogoAndTheRowOfLevelColours)
{
    Game::setScore(7, 0);
    ShareSquare* card = ShareSquare::createWithSize(engine::Size(540.f, 540.f));
    std::string written;
    ASSERT_TRUE(card->renderToFile("snapshot.png", &written));
    engine::RefPtr<engine::Image> image(engine::Image::create());
    ASSERT_TRUE(image->initWithImageFile(written));
    ASSERT_EQ(540, image->getWidth());

    using prismo::test::colorNear;
    // Counts the pixels of a colour in a band of rows, counted from the top.
    const auto count = [&](int fromRow, int toRow, const engine::Color4B& color) {
        int found = 0;
        for (int y = fromRow; y < toRow; ++y)
            for (int x = 0; x < 540; ++x) found += colorNear(image->getPixel(x, y), color, 12) ? 1 : 0;
        return found;
    };
    const engine::Color4B white(255, 255, 255, 255);
    // The logo's white letters, above the frame.
    EXPECT_GT(count(20, 110, white), 1500);
    // The level colours, between the frame and the hashtag.
    struct Case {
        const char* name;
        engine::Color4B color;
    };
    for (const Case& c : {Case{"green", {18, 217, 46, 255}}, Case{"blue", {0, 186, 255, 255}},
                          Case{"red", {250, 48, 89, 255}}}) {
        EXPECT_GT(count(400, 470, c.color), 200) << c.name;
    }
}

TEST_F(ShareSquareRenderTest, ANameThatCannotBeWrittenReportsFailure)
{
    ShareSquare* card = ShareSquare::createWithSize(engine::Size(100.f, 100.f));
    EXPECT_FALSE(card->renderToFile(""));
    EXPECT_FALSE(card->renderToFile(writableDir().str() + "no/such/folder/snapshot.png"));
}
