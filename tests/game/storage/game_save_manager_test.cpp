/*
 * Takes games from the playing field through GameSaveManager to disk and back onto a new field.
 * Saving collects the balls in play and the lost ones with the level state; loading first yields
 * loose balls, which the layer then places, gives bodies and sizes its platform for. Destroying
 * the manager between the two stands for a restart, since the next saves() reads the file again.
 * Later tests stop a writer in the middle of its work and load a hand-edited save, where the
 * loaded values must be brought into the range the game can handle.
 */
#include "game/storage/game_save_manager.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/base/random.h"
#include "engine/io/file_utils.h"
#include "game/app/game.h"
#include "game/gameplay/ball.h"
#include "game/gameplay/bounce_platform.h"
#include "game/gameplay/gameplayb2d.h"
#include "game/storage/sp_encryption.h"
#include "tests/game/gameplay/gameplay_rules_fixture.h"
#include "tests/support/killed_writer.h"

namespace {

using engine::Vec2;

// Compared as exact text, so the order of the two members matters.
constexpr const char* kEmptySave = R"({"ballsarray":[],"gamestateobject":{}})";

class GameSaveManagerTest : public prismo::test::GameplayRulesFixture {
protected:
    // The manager is a singleton that keeps a loaded save, so it is dropped before and after each
    // test. The base fixture is set up first and torn down last.
    void SetUp() override
    {
        GameplayRulesFixture::SetUp();
        GameSaveManager::destroyInstance();
    }
    void TearDown() override
    {
        GameSaveManager::destroyInstance();
        GameplayRulesFixture::TearDown();
    }

    // Fetched anew at each use: after destroyInstance() this gives a new manager that loads from
    // disk. A pointer kept from before would still show the old one.
    std::shared_ptr<GameSaveManager> saves() const { return GameSaveManager::getInstance(); }

    std::string fileText() const
    {
        std::ifstream in(engine::FileUtils::getInstance().getWritablePath() + GameSaveDataModel::kFileName,
                         std::ios::binary);
        const std::string letters((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return SPEncryption::decryptString(letters);
    }

    // Puts a ball where the save counts it as lost: below the platform, left of the catcher.
    void placeGone(Ball* ball)
    {
        ball->setPosition(layer->getPlatform()->getPositionX(), layer->getPlatform()->getPositionY() - 30.f);
    }
};

}  // namespace

TEST_F(GameSaveManagerTest, TheFirstStartWritesAnEmptySaveAndOffersNoGame)
{
    EXPECT_FALSE(saves()->game_save_available());
    EXPECT_EQ(fileText(), kEmptySave);
}

TEST_F(GameSaveManagerTest, ASaveWithEveryBallInPlayGoneLeavesBothMembersEmpty)
{
    field();
    // With no ball left in play there is no game to continue, so the score of 12 must not be saved
    // either.
    for (Ball* ball : stillBalls(3)) placeGone(ball);
    layer->setScore(12);
    saves()->game_save(layer);
    EXPECT_FALSE(saves()->game_save_available());
    EXPECT_EQ(fileText(), kEmptySave);
}

TEST_F(GameSaveManagerTest, LostBallsAreSavedResetUnlessPutAwayLow)
{
    field();
    std::vector<Ball*> balls = stillBalls(4);
    layer->game_start();
    for (int i = 0; i < 3; ++i) {
        balls[static_cast<std::size_t>(i)]->setLevel(i + 1);
        // Tunnel flag and slot are set on purpose on the balls about to be lost, so the records
        // can show that both are reset.
        balls[static_cast<std::size_t>(i)]->setInTunnel(true);
        balls[static_cast<std::size_t>(i)]->tunnel_slot = 5;
        dropBelowLossLine(balls[static_cast<std::size_t>(i)]);
    }
    // The dropped balls move to the lost list only in a step of the game.
    step();
    ASSERT_EQ(layer->getLostBalls().size(), 3u);
    // The line is a tenth of the layer's height. A hidden ball exactly on it counts as put away,
    // one unit above it does not.
    const float tenth = 0.1f * layer->getBoundingBox().size.height;
    // Put away low: not saved. Hidden but high, or visible anywhere: saved.
    balls[0]->setVisible(false);
    balls[0]->setPosition(100.f, tenth);
    balls[1]->setVisible(false);
    balls[1]->setPosition(100.f, tenth + 1.f);
    balls[2]->setPosition(100.f, 1.f);

    int inPlay = 0;
    const std::vector<SavedBallRecord> records = GameSaveDataModel::collect_ball_records(layer, inPlay);
    // Filled in by the call: four balls less the three lost ones.
    EXPECT_EQ(inPlay, 1);
    ASSERT_EQ(records.size(), 3u);
    // The put-away ball of level 1 is missing, so the lost balls of levels 2 and 3 come first and
    // the one in play last. Their tunnel flag and slot 5 have become false and 0, and they may no
    // longer clone.
    EXPECT_EQ(records[0], (SavedBallRecord{2, false, false, false, true, 0}));
    EXPECT_EQ(records[1], (SavedBallRecord{3, false, false, false, true, 0}));
    EXPECT_FALSE(records[2].gover);
}

TEST_F(GameSaveManagerTest, ClearingForgetsTheGame)
{
    field();
    stillBalls(2);
    layer->setScore(3);
    saves()->game_save(layer);
    ASSERT_TRUE(saves()->game_save_available());
    saves()->game_save_clear();
    EXPECT_FALSE(saves()->game_save_available());
    EXPECT_EQ(fileText(), kEmptySave);
}

TEST_F(GameSaveManagerTest, SavedBallsComeBackAsNewBallsInTheSavedOrder)
{
    field();
    std::vector<Ball*> balls = stillBalls(3);
    // Each ball gets its own mark, so both a wrong order and a dropped field can be told from the
    // result.
    balls[0]->setLevel(2);
    balls[1]->setLevel(5);
    balls[1]->set_large_size(true, false);
    balls[1]->setCan_clone_self(false);
    balls[2]->setInTunnel(true);
    balls[2]->tunnel_slot = 7;
    saves()->game_save(layer);

    GameSaveManager::destroyInstance();  // as on the next start
    const std::vector<engine::RefPtr<Ball>> back = saves()->game_get_saved_balls();
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[0]->getLevel(), 2);
    EXPECT_EQ(back[1]->getLevel(), 5);
    EXPECT_TRUE(back[1]->getIs_large());
    EXPECT_FALSE(back[1]->getCan_clone_self());
    EXPECT_TRUE(back[2]->getInTunnel());
    EXPECT_EQ(back[2]->tunnel_slot, 7);
    for (const auto& ball : back) {
        // The balls come back without a parent or a body; putting them into the world is left to
        // the layer.
        EXPECT_EQ(ball->getParent(), nullptr);
        EXPECT_EQ(ball->getBody(), nullptr);
        EXPECT_NE(ball.get(), balls[0]);
    }
}

TEST_F(GameSaveManagerTest, AGameInProgressComesBackWhole)
{
    field();
    // One of the fifteen is lost below, so fourteen are in play when the game is saved. The
    // platform width checked at the end depends on that number.
    std::vector<Ball*> balls = stillBalls(15);
    layer->game_start();
    balls[0]->setLevel(3);
    balls[1]->setLevel(6);
    balls[1]->set_large_size(true, false);
    balls[2]->setCan_clone_self(false);
    layer->getTunnel()->add_ball_to_tunnel(balls[3], true);
    dropBelowLossLine(balls[14]);
    // Set after the drop but before the step, so the ball has this level when it joins the lost
    // list.
    balls[14]->setLevel(4);
    step();
    ASSERT_EQ(layer->getLostBalls().size(), 1u);

    GameplayDataModel& state = layer->getState();
    layer->setScore(321);
    state.must_be_minimal_platform = false;
    state.percents_for_levelup = 17.5f;
    state.percents_for_enlarge = 0.15f;
    state.percents_for_clone_balls = 33.f;
    state.balls_lost = 4;
    state.platform_scale_percents = 0.13f;
    state.balls_lost_times = 2;
    state.played_continue = true;
    saves()->game_save(layer);
    // The old layer leaves the scene before field() builds the new one.
    layer->removeFromParent();

    // The next start: a fresh layer restores it.
    GameSaveManager::destroyInstance();
    ASSERT_TRUE(saves()->game_save_available());
    // Clears what was recorded so far, so the score list at the end holds only what the restore
    // reported.
    events = {};
    field();
    layer->game_load_from_save();

    ASSERT_EQ(layer->getBalls().size(), 14u);
    ASSERT_EQ(layer->getLostBalls().size(), 1u);
    const auto& restored = layer->getBalls();
    EXPECT_EQ(restored[0]->getLevel(), 3);
    // Colour has no member in the save; it must be worked out again from the level.
    EXPECT_EQ(restored[0]->getColor(), Game::getBallColorByLevel(3));
    EXPECT_TRUE(restored[1]->getIs_large());
    // The restored scale is measured against the ball's own default, so being large is applied
    // once: 1.4 times, not 1.4 times an already enlarged size.
    EXPECT_NEAR(restored[1]->getScale(), 1.4f * restored[1]->getDefault_scale(), 1e-6f);
    EXPECT_NEAR(restored[1]->getBoundingBox().size.width, 1.4f * 0.04f * kCW, 1e-3f);
    EXPECT_FALSE(restored[2]->getCan_clone_self());
    // Out of the tunnel, near the top in the middle, to fall in again.
    const Ball* tunnelled = restored[3].get();
    EXPECT_FALSE(tunnelled->getInTunnel() || tunnelled->getDoorActive() || tunnelled->getCanFireFromTunnel());
    // The ball may land anywhere within 5% of the width from the middle and in a narrow band near
    // the top, hence ranges and not one position.
    EXPECT_NEAR(tunnelled->getPositionX(), kW / 2.f, 0.05f * kCW + 1e-3f);
    EXPECT_GE(tunnelled->getPositionY(), 0.965f * kCH - 1e-3f);
    EXPECT_LE(tunnelled->getPositionY(), 0.975f * kCH + 1e-3f);
    EXPECT_TRUE(tunnelled->getBody()->IsEnabled());
    for (const auto& ball : restored) {
        EXPECT_EQ(ball->getParent(), layer);
        EXPECT_NE(ball->getBody(), nullptr);
    }
    // The lost ball lies on the floor again.
    const Ball* lost = layer->getLostBalls().front().get();
    EXPECT_EQ(lost->getLevel(), 4);
    EXPECT_TRUE(lost->getIsGameover());
    // The ball rests at the floor's position plus half the floor's height.
    EXPECT_FLOAT_EQ(lost->getPositionY(),
                    layer->getFloor()->getPositionY() + layer->getFloor()->getContentSize().height / 2.f);
    EXPECT_EQ(lost->getFixture()->GetFilterData().maskBits, Ball::kMaskLost);

    const GameplayDataModel& back = layer->getState();
    EXPECT_EQ(layer->getScore(), 321);
    EXPECT_FLOAT_EQ(back.percents_for_levelup, 17.5f);
    EXPECT_EQ(back.percents_for_enlarge, 0.15f);
    EXPECT_FLOAT_EQ(back.percents_for_clone_balls, 33.f);
    // Putting the lost ball back on the floor must not count it a second time, so the 4 stays.
    EXPECT_EQ(back.balls_lost, 4);
    EXPECT_EQ(back.balls_lost_times, 2);
    EXPECT_TRUE(back.played_continue);
    EXPECT_FALSE(back.must_be_minimal_platform);
    // Sized for 14 balls in play at once: one step narrower.
    EXPECT_NEAR(back.platform_scale_percents, 0.13f - 0.105f / 11.f, 1e-6f);
    EXPECT_NEAR(layer->getPlatform()->getContentSize().width, back.platform_scale_percents * kCW, 1e-3f);
    // One report with the full score, not a climb up to it.
    EXPECT_EQ(events.scores, std::vector<int>{321});
}

TEST_F(GameSaveManagerTest, AWriterKilledWhileSavingLeavesOneGameOrTheOther)
{
    // The games differ widely in size, 2 balls against 40, as well as in score, so a mixture of
    // the two is easy to recognise.
    const std::vector<SavedBallRecord> gameA = {{1, false, true, false, false, 0},
                                                {2, true, false, false, true, 0}};
    const std::vector<SavedBallRecord> gameB(40, SavedBallRecord{6, true, true, true, false, 3});
    SavedLevelInfo stateA;
    stateA.score = 111;
    SavedLevelInfo stateB;
    stateB.score = 222;
    stateB.percents_for_enlarge = 0.1f;
    // A whole game is on disk before the first writer starts, so there is one to find even if that
    // writer dies before finishing anything.
    saves()->getDataModel()->storeGame(gameA, stateA);

    // A fixed seed gives the same row of delays on each run, though where a kill lands still
    // depends on timing.
    engine::random::seed(42);
    for (int attempt = 0; attempt < 12; ++attempt) {
        // Fetched again on each round, because the manager that owned the previous model is
        // destroyed further down.
        GameSaveDataModel* model = saves()->getDataModel();
        prismo::test::killWriterMidWrite(
            [&](int generation) {
                // Writing the two games in turn means that each save after the first replaces the
                // other game, so an interrupted one could leave a blend.
                if (generation % 2 == 0) {
                    model->storeGame(gameA, stateA);
                } else {
                    model->storeGame(gameB, stateB);
                }
                return true;
            },
            0, static_cast<unsigned>(engine::random::range(200, 8000)));

        GameSaveDataModel* reread = nullptr;
        // Drops the game held in memory, so the check below reads what is on disk.
        GameSaveManager::destroyInstance();
        reread = saves()->getDataModel();
        ASSERT_TRUE(saves()->game_save_available()) << attempt;
        const std::vector<SavedBallRecord> records = reread->get_saved_ball_records();
        const int score = reread->get_saved_level_info().score;
        // Balls and score have to belong to the same game; the balls of one with the score of the
        // other fail both tests.
        const bool isA = records == gameA && score == 111;
        const bool isB = records == gameB && score == 222;
        EXPECT_TRUE(isA || isB) << attempt << ": " << records.size() << " balls, score " << score;
    }
}

namespace {

// A saved game as a player might edit it: its text, enciphered into the file.
void writeSaveText(const std::string& json)
{
    std::ofstream(engine::FileUtils::getInstance().getWritablePath() + GameSaveDataModel::kFileName,
                  std::ios::binary | std::ios::trunc)
        << SPEncryption::encryptString(json);
}

// The level is a long long so that a number too big for an int can be written. The tunnel id is
// negative in each record, and a restored ball must still have a slot of 0 or more.
std::string ballRecord(long long level, bool lost)
{
    return R"({"b_level":)" + std::to_string(level) + R"(,"b_islarge":false,"b_canclone":true,)" +
           R"("b_intunnel":false,"b_gover":)" + (lost ? "true" : "false") + R"(,"b_intunnel_id":-5})";
}

}  // namespace

TEST_F(GameSaveManagerTest, AHandEditedSaveComesBackWithinWhatPlayCanReach)
{
    // 5 100 balls at levels far past the last, a score and counts at int's end or
    // beyond it, a platform wider than any, chances of no number.
    const long long levels[] = {INT_MAX, INT_MIN, 7, -1, 3, 4000000000LL};
    std::string balls;
    // The first 100 records are lost balls and the other 5000 are in play; the levels repeat after
    // every six.
    for (int i = 0; i < 5100; ++i) {
        if (!balls.empty()) balls += ",";
        balls += ballRecord(levels[i % 6], i < 100);
    }
    // 1e39 and 1e300 are finite doubles but lie beyond the largest float, about 3.4e38, so a plain
    // conversion would not give a usable chance.
    writeSaveText(R"({"ballsarray":[)" + balls +
                  R"(],"gamestateobject":{)"
                  R"("g_score":2147483647,"g_must_be_minimal_platform":false,)"
                  R"("g_percents_for_levelup":1e300,"g_percents_for_enlarge":-3,)"
                  R"("g_percents_for_clone_balls":1e39,"g_balls_lost":2147483647,)"
                  R"("g_platform_scale_percents":40,"g_balls_lost_times":2147483647,)"
                  R"("g_played_continue":true}})");
    // The save has to be written before this call, which creates the manager and loads the file.
    ASSERT_TRUE(saves()->game_save_available());
    field();
    layer->game_load_from_save();

    // Both kinds are cut to their own limit: 5000 balls in play and 100 lost ones were offered.
    EXPECT_EQ(layer->getBalls().size(), Gameplayb2d::kMaxRestoredBalls);
    EXPECT_EQ(layer->getLostBalls().size(), Gameplayb2d::kMaxLostBodies);
    std::vector<int> seen;
    for (const auto& ball : layer->getBalls()) {
        EXPECT_GE(ball->getLevel(), 0);
        EXPECT_LE(ball->getLevel(), Ball::kMaxLevel);
        EXPECT_GE(ball->tunnel_slot, 0);
        // Six balls cover one full round of the levels; the rest repeat them.
        if (seen.size() < 6) seen.push_back(ball->getLevel());
    }
    // In the saved order (the first in play is the 101st record: 3, 4e9, INT_MAX,
    // INT_MIN, 7, -1), each level brought to the nearest that exists.
    EXPECT_EQ(seen, (std::vector<int>{3, Ball::kMaxLevel, Ball::kMaxLevel, 0, Ball::kMaxLevel, 0}));

    const GameplayDataModel& state = layer->getState();
    EXPECT_EQ(layer->getScore(), INT_MAX);
    EXPECT_EQ(state.balls_lost_times, Gameplayb2d::kMaxShrinks);
    // The share of 40 would be forty times the width, so it must end between the narrowest and the
    // starting share.
    EXPECT_GE(state.platform_scale_percents, Gameplayb2d::kNarrowestLossShare);
    EXPECT_LE(state.platform_scale_percents, Gameplayb2d::kStartPlatformShare);
    EXPECT_LE(layer->getPlatform()->getContentSize().width, Gameplayb2d::kStartPlatformShare * kCW + 1e-3f);
    for (float chance :
         {state.percents_for_levelup, state.percents_for_enlarge, state.percents_for_clone_balls}) {
        EXPECT_TRUE(std::isfinite(chance));
        EXPECT_GE(chance, 0.f);
    }

    // Play goes on from there: the score stays at its end, the count of lost balls
    // reaches its step and starts again instead of wrapping round below it.
    layer->game_start();
    Ball* scorer = layer->getBalls().front().get();
    touch(scorer, layer->getTurbine(), scorer->getPosition());
    // The touch scores, but INT_MAX has no room above it. The score holds there and is still
    // reported to listeners.
    EXPECT_EQ(layer->getScore(), INT_MAX);
    EXPECT_EQ(events.scores.back(), INT_MAX);
    dropBelowLossLine(layer->getBalls().back().get());
    step();
    // The saved count was at INT_MAX, where one more lost ball would overflow. It starts again
    // from 0, and the number of shrinks, already at its limit, does not grow.
    EXPECT_EQ(layer->getState().balls_lost, 0);
    EXPECT_EQ(layer->getState().balls_lost_times, Gameplayb2d::kMaxShrinks);
}
