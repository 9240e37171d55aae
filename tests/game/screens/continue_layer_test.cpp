#include "game/screens/continue_layer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/base/random.h"
#include "engine/input/event_dispatcher.h"
#include "engine/scene/label.h"
#include "engine/scene/progress_timer.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "game/app/game.h"
#include "game/gameplay/ball.h"
#include "game/screens/continue_prizes.h"
#include "game/ui/sp_button.h"
#include "tests/game/screens/screen_fixture.h"

namespace {

using engine::Vec2;

constexpr int kFramesPerSecond = 60;

// The continue screen over a stand-in for the playfield. The test plays the main
// scene: it binds the buttons and the callbacks as the main scene does and records
// what the screen reports, frame by frame.
class ContinueLayerTest : public prismo::test::ScreenFixture {
protected:
    // Opens the screen the way the main scene does, with `best` as the stored best score.
    ContinueLayer* open(int best = 0)
    {
        Game::setScore(best, 0);
        openedAtFrame = static_cast<long>(director()->getTotalFrames());
        layer = ContinueLayer::create();
        EXPECT_NE(layer, nullptr);
        layer->prepare();
        scene()->addChild(layer, 170);
        layer->getPlayButton()->setVoidTouchDownCallback([this] { layer->didSelectPlay(); });
        layer->getNoThanksButton()->setVoidTouchDownCallback([this] { ++declines; });
        layer->prizeCallback = [this](Ball* ball) {
            delivered.push_back({ball->getLevel(), ball->getBallCount()});
            deliveredAtFrame = frame();
            deliveredBall = ball;
        };
        layer->timerCallback = [this] {
            ++timerEnds;
            timerEndFrame = frame();
        };
        layer->prizeChosenCallback = [this](Ball* ball) {
            chosen.push_back(ball);
            chosenAtFrame = frame();
        };
        layer->animateOnEnter();
        return layer;
    }

    long frame() const { return static_cast<long>(director()->getTotalFrames()) - openedAtFrame; }

    void tapButton(SPButton* button) { tap(worldOf(button)); }
    // A point on the screen with no button under it.
    Vec2 emptySpot() const { return Vec2(0.1f * kViewSize.width, 0.5f * kViewSize.height); }

    // Runs until the arrow has hit a ball or `seconds` have gone by.
    void runUntilHit(float seconds)
    {
        for (int i = 0; i < std::lround(seconds * kFramesPerSecond) && !layer->isHit(); ++i) step();
    }

    // The one ball the hit left bright.
    Ball* hitBall() const
    {
        for (Ball* ball : layer->getBalls())
            if (ball->getOpacity() == 255 && ball->isVisible()) return ball;
        return nullptr;
    }

    int timesPlayed(const std::string& name) const
    {
        const auto paths = played();
        return static_cast<int>(std::count_if(paths.begin(), paths.end(), [&](const std::string& path) {
            return path.find(name) != std::string::npos;
        }));
    }

    static Vec2 worldOf(const engine::Node* node)
    {
        return node->getParent()->convertToWorldSpace(node->getPosition());
    }

    struct Delivered {
        int level;
        int count;
    };

    void SetUp() override
    {
        ScreenFixture::SetUp();
        if (!IsSkipped()) beneath.emplace(scene());
    }

    // Whatever the screen lets through lands here.
    std::optional<prismo::test::TouchBackstop> beneath;
    long openedAtFrame = 0;
    ContinueLayer* layer = nullptr;
    int declines = 0;
    int timerEnds = 0;
    long timerEndFrame = -1;
    std::vector<Ball*> chosen;
    long chosenAtFrame = -1;
    std::vector<Delivered> delivered;
    long deliveredAtFrame = -1;
    Ball* deliveredBall = nullptr;
};

}  // namespace

// The wheel's prizes grow with the best score; at 500 and above the wheel is the
// same as just below it.
TEST_F(ContinueLayerTest, TheBestScoreSetsTheTierOfTheWheel)
{
    struct Case {
        int best;
        int tier;
        int rarestLevel;
    };
    for (const Case& c : {Case{0, 2, 2}, Case{199, 2, 2}, Case{200, 3, 3}, Case{349, 3, 3}, Case{350, 4, 4},
                          Case{499, 4, 4}, Case{500, 5, 4}, Case{100000, 5, 4}}) {
        SCOPED_TRACE(c.best);
        EXPECT_EQ(ContinuePrizes::tierForBestScore(c.best), c.tier);
        ContinueLayer* screen = open(c.best);
        EXPECT_EQ(screen->getBalls().at(7)->getLevel(), c.rarestLevel);
        screen->removeFromParent();
    }

    const auto wheelFor = [this](int best) {
        engine::random::seed(77);
        ContinueLayer* screen = open(best);
        std::vector<std::string> wheel;
        for (Ball* ball : screen->getBalls())
            wheel.push_back(std::to_string(ball->getLevel()) + "x" + ball->getCountLabel()->getString());
        screen->removeFromParent();
        return wheel;
    };
    EXPECT_EQ(wheelFor(500), wheelFor(499));
    EXPECT_NE(wheelFor(199), wheelFor(200)) << "ball 6 is level 2 at tier 2 and level 3 at tier 3";
}

// Over many seeds every prize stays within what its place on the wheel may pay,
// and each random place does take more than one value.
TEST(ContinuePrizesTest, EverySeededWheelPaysWithinItsTable)
{
    // Lowest and highest level per ball, by tier 2 to 5.
    struct Range {
        int low;
        int high;
    };
    const Range levels[4][8] = {
        {{0, 1}, {0, 0}, {1, 1}, {0, 1}, {0, 1}, {1, 2}, {2, 2}, {2, 2}},
        {{0, 1}, {0, 0}, {1, 1}, {2, 2}, {0, 3}, {1, 3}, {3, 3}, {3, 3}},
        {{0, 1}, {0, 0}, {1, 1}, {2, 2}, {0, 3}, {2, 4}, {3, 4}, {4, 4}},
        {{0, 1}, {0, 0}, {1, 1}, {2, 2}, {0, 3}, {2, 4}, {3, 4}, {4, 4}},
    };
    const std::set<int> counts{15, 20, 25, 30, 35};
    for (int tier = 2; tier <= 5; ++tier) {
        std::set<int> seenLevels[8];
        std::set<int> seenCounts[8];
        for (std::uint32_t seed = 1; seed <= 300; ++seed) {
            engine::random::seed(seed);
            const ContinuePrizes::Wheel wheel = ContinuePrizes::draw(tier);
            engine::random::seed(seed);
            const ContinuePrizes::Wheel replay = ContinuePrizes::draw(tier);
            for (int i = 0; i < ContinuePrizes::kBallCount; ++i) {
                SCOPED_TRACE(testing::Message() << "tier " << tier << ", seed " << seed << ", ball " << i);
                const ContinuePrizes::Prize prize = wheel[static_cast<std::size_t>(i)];
                EXPECT_TRUE(counts.count(prize.count)) << prize.count;
                EXPECT_GE(prize.level, levels[tier - 2][i].low);
                EXPECT_LE(prize.level, levels[tier - 2][i].high);
                EXPECT_EQ(replay[static_cast<std::size_t>(i)].level, prize.level);
                EXPECT_EQ(replay[static_cast<std::size_t>(i)].count, prize.count);
                seenLevels[i].insert(prize.level);
                seenCounts[i].insert(prize.count);
            }
        }
        for (int i = 0; i < ContinuePrizes::kBallCount; ++i) {
            SCOPED_TRACE(testing::Message() << "tier " << tier << ", ball " << i);
            const Range range = levels[tier - 2][i];
            EXPECT_EQ(static_cast<int>(seenLevels[i].size()), range.high - range.low + 1)
                << "every level of the range turns up";
            EXPECT_GE(seenCounts[i].size(), 2u) << "the count is drawn";
        }
    }
}

// What the player sees while the offer stands: everything of the offer in place,
// the wheel turning slowly with upright balls in their level colours, nothing of
// the loading or the shooting yet.
TEST_F(ContinueLayerTest, TheOfferShowsTheWheelAndTheTimerRunsDown)
{
    open(400);
    step(1);
    EXPECT_TRUE(layer->getCan_leave());
    EXPECT_EQ(layer->getTitle()->getString(), "CONTINUE?");
    EXPECT_EQ(layer->getSubtitle()->getString(), "GET MORE BALLS!");
    EXPECT_TRUE(layer->getPlayButton()->isVisible() && layer->getNoThanksButton()->isVisible());
    EXPECT_FALSE(layer->getArrow()->isVisible());
    EXPECT_FALSE(layer->getLoadingIcon1()->isVisible() || layer->getLoadingIcon2()->isVisible() ||
                 layer->getLoadingLabel()->isVisible());
    EXPECT_EQ(layer->getShootHint(), nullptr);

    ASSERT_EQ(layer->getBalls().size(), 8u);
    // Ball 0 starts at the top of the wheel, ball 4 at the bottom.
    const Vec2 hub = worldOf(layer->getWheel());
    const float radius = 0.185f * kViewSize.width;
    const Vec2 top = worldOf(layer->getBalls()[0]) - hub;
    const Vec2 bottom = worldOf(layer->getBalls()[4]) - hub;
    EXPECT_NEAR(top.y, radius, 2.f);
    EXPECT_NEAR(bottom.y, -radius, 2.f);
    for (Ball* ball : layer->getBalls()) {
        EXPECT_EQ(ball->getColor(), Game::getBallColorByLevel(ball->getLevel()));
        EXPECT_EQ(ball->getCountLabel()->getString(), std::to_string(ball->getBallCount()));
        EXPECT_NEAR(ball->getScale() * ball->getContentSize().width, 0.08f * kViewSize.width, 0.01f);
    }

    const float startPlayScale = layer->getPlayButton()->getScale();
    run(3.f);
    // Half a turn in 3 s, and the balls turned back so they read upright.
    EXPECT_NEAR(std::fmod(layer->getWheel()->getRotation(), 360.f), 180.f, 3.f);
    for (Ball* ball : layer->getBalls())
        EXPECT_NEAR(ball->getRotation() + layer->getWheel()->getRotation(), 0.f, 0.01f);
    EXPECT_NEAR(layer->getTimerBar()->getPercentage(), 100.f * 5.f / 8.f, 1.f);
    EXPECT_NE(layer->getPlayButton()->getScale(), startPlayScale) << "the play button pulses";
}

// The timer declines for the player who does nothing, once, 8 s after the offer;
// a player who took the offer is never declined by it.
TEST_F(ContinueLayerTest, TheTimerEndsTheOfferOnceUnlessPlayWasTaken)
{
    open();
    step(8 * kFramesPerSecond - 2);
    EXPECT_EQ(timerEnds, 0);
    EXPECT_TRUE(layer->getCan_leave());
    step(4);
    EXPECT_EQ(timerEnds, 1);
    EXPECT_NEAR(timerEndFrame, 8 * kFramesPerSecond, 2);
    EXPECT_FALSE(layer->getCan_leave()) << "the back key no longer declines";
    run(20.f);
    EXPECT_EQ(timerEnds, 1);

    layer->removeFromParent();
    timerEnds = 0;
    open();
    run(4.f);
    tapButton(layer->getPlayButton());
    EXPECT_FALSE(layer->getCan_leave());
    EXPECT_FALSE(layer->getTimerBar()->isVisible());
    EXPECT_FALSE(layer->getPlayButton()->isVisible() || layer->getNoThanksButton()->isVisible());
    EXPECT_FALSE(layer->getPlayButton()->isActive() || layer->getNoThanksButton()->isActive());
    EXPECT_TRUE(layer->getLoadingIcon1()->isVisible() && layer->getLoadingIcon2()->isVisible() &&
                layer->getLoadingLabel()->isVisible());
    run(20.f);
    EXPECT_EQ(timerEnds, 0);
    EXPECT_EQ(declines, 0);
    // The hidden no-thanks button no longer answers either.
    tapButton(layer->getNoThanksButton());
    EXPECT_EQ(declines, 0);
}

// No tap fires the arrow before the video has been watched, none gets past the
// screen, and after the shot a second tap changes nothing.
TEST_F(ContinueLayerTest, OnlyTheFirstTapAfterTheVideoShoots)
{
    open();
    step(1);
    tap(emptySpot());
    tapButton(layer->getPlayButton());
    tap(emptySpot());
    run(1.f);
    EXPECT_FALSE(layer->isShot());
    EXPECT_FALSE(layer->getArrow()->isVisible());
    EXPECT_EQ(timesPlayed("arrow_fly"), 0);
    EXPECT_EQ(beneath->began(), 0) << "the screen claims every touch";

    layer->didFinisheVideoWatch();
    step(1);
    const Vec2 start = layer->getArrow()->getPosition();
    tap(emptySpot());
    EXPECT_TRUE(layer->isShot());
    EXPECT_EQ(timesPlayed("arrow_fly"), 1);
    step(3);
    const float risen = layer->getArrow()->getPositionY();
    EXPECT_GT(risen, start.y);
    tap(emptySpot());
    step(1);
    EXPECT_EQ(timesPlayed("arrow_fly"), 1);
    EXPECT_GT(layer->getArrow()->getPositionY(), risen) << "the arrow flies on, not from the start again";
    EXPECT_EQ(beneath->began(), 0);
}

// A whole continue with a seeded wheel: offer, play, video, shot, hit, and the prize
// delivered with the level and count of the ball the arrow hit.
TEST_F(ContinueLayerTest, AWatchedVideoAndAHitDeliverTheBallThatWasHit)
{
    engine::random::seed(2024);
    open(300);
    run(1.f);
    tapButton(layer->getPlayButton());
    run(2.f);  // the video plays
    layer->didFinisheVideoWatch();
    run(0.2f);
    EXPECT_EQ(layer->getTitle()->getOpacity(), 0);
    EXPECT_EQ(layer->getPlayButton()->getContentSprite()->getOpacity(), 0);
    EXPECT_TRUE(layer->getArrow()->isVisible());
    ASSERT_NE(layer->getShootHint(), nullptr);
    EXPECT_EQ(layer->getShootHint()->getString(), "TAP TO SHOOT");
    // The faster turn: a full turn in 2.75 s.
    const float before = layer->getWheel()->getRotation();
    run(1.375f);
    EXPECT_NEAR(layer->getWheel()->getRotation() - before, 180.f, 3.f);

    tap(emptySpot());
    runUntilHit(1.f);
    ASSERT_TRUE(layer->isHit());
    EXPECT_EQ(timesPlayed("arrow_hit_ball"), 1);
    const long hitFrame = frame();
    Ball* target = hitBall();
    ASSERT_NE(target, nullptr) << "one ball stays bright";
    for (Ball* ball : layer->getBalls()) {
        if (ball == target) continue;
        EXPECT_EQ(ball->getOpacity(), 50);
        EXPECT_EQ(ball->getCountLabel()->getOpacity(), 50);
    }
    // It jumps to an absolute 1.75, then pulses between 1.5 and 1.75 times its own scale.
    const float rest = layer->getBalls()[target == layer->getBalls()[0] ? 1 : 0]->getScale();
    EXPECT_NEAR(target->getScale(), 1.75f, 0.05f);
    run(0.5f);
    EXPECT_NEAR(target->getScale(), 1.5f * rest, 0.03f);
    run(0.5f);
    EXPECT_NEAR(target->getScale(), 1.75f * rest, 0.03f);
    const int level = target->getLevel();
    const int count = target->getBallCount();

    run(0.9f);
    EXPECT_TRUE(chosen.empty()) << "the hit ball is shown for 2 s first";
    run(0.2f);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0], target);
    EXPECT_NEAR(chosenAtFrame - hitFrame, 2 * kFramesPerSecond, 2);
    EXPECT_EQ(timesPlayed("chance_ball_fly"), 1);
    EXPECT_FALSE(target->isVisible());

    run(1.f);
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].level, level);
    EXPECT_EQ(delivered[0].count, count);
    EXPECT_NEAR(deliveredAtFrame - chosenAtFrame, 0.75f * kFramesPerSecond, 2);
    // The prize has flown to the top and shrunk to a playfield ball's size.
    ASSERT_NE(deliveredBall, nullptr);
    const float containerHeight = layer->getContainer()->getContentSize().height;
    const Vec2 top(0.5f * kViewSize.width, 0.5f * kViewSize.height + 0.425f * containerHeight);
    EXPECT_NEAR(deliveredBall->getPositionX(), top.x, 1.f);
    EXPECT_NEAR(deliveredBall->getPositionY(), top.y, 1.f);
    EXPECT_NEAR(deliveredBall->getBoundingBox().size.width, 0.04f * kViewSize.width, 0.5f);
    EXPECT_EQ(deliveredBall->getColor(), Game::getBallColorByLevel(level));
    EXPECT_FALSE(deliveredBall->isVisible());
    EXPECT_EQ(layer->getBg()->getOpacity(), 0);

    run(5.f);
    EXPECT_EQ(delivered.size(), 1u);
    EXPECT_EQ(timerEnds, 0);
    EXPECT_EQ(beneath->began(), 0);
}

// An arrow that goes past every ball comes back, and the next shot can still win.
TEST_F(ContinueLayerTest, AMissedShotGetsAnotherTry)
{
    open();
    tapButton(layer->getPlayButton());
    layer->didFinisheVideoWatch();
    run(0.5f);
    // With the wheel stopped, an arrow sent up beside it touches nothing.
    layer->getWheel()->stopActionByTag(ContinueLayer::kWheelTurnTag);
    layer->getWheel()->setRotation(0.f);
    const Vec2 start = layer->getArrow()->getPosition();
    layer->getArrow()->setPositionX(start.x + 0.35f * kViewSize.width);
    tap(emptySpot());
    // It speeds up on its way and leaves the top of the screen.
    std::vector<float> heights{layer->getArrow()->getPositionY()};
    for (int i = 0; i < kFramesPerSecond && layer->isShot(); ++i) {
        step();
        heights.push_back(layer->getArrow()->getPositionY());
    }
    ASSERT_GE(heights.size(), 10u);
    EXPECT_GT(heights[heights.size() - 2] - heights[heights.size() - 3], heights[2] - heights[1]);
    EXPECT_GT(*std::max_element(heights.begin(), heights.end()), 1.05f * kViewSize.height);
    run(0.5f);
    EXPECT_FALSE(layer->isHit());
    EXPECT_EQ(timesPlayed("arrow_hit_ball"), 0);
    EXPECT_FALSE(layer->isShot()) << "the player may shoot again";
    EXPECT_TRUE(layer->getArrow()->isVisible());
    EXPECT_EQ(layer->getArrow()->getPosition(), start) << "back where shots start";
    EXPECT_EQ(layer->getShootHint()->getOpacity(), 255) << "the hint asks again";

    // Ball 4 sits straight above the start.
    tap(emptySpot());
    EXPECT_EQ(timesPlayed("arrow_fly"), 2);
    runUntilHit(1.f);
    ASSERT_TRUE(layer->isHit());
    EXPECT_EQ(hitBall(), layer->getBalls()[4]);
    run(3.5f);
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].level, layer->getBalls()[4]->getLevel());
    EXPECT_EQ(delivered[0].count, layer->getBalls()[4]->getBallCount());
}
