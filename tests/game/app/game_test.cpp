/*
 * Checks the numbers Game keeps in the settings store, its flags and ball colours, and then two
 * jobs that need a running scene: spreading an action over a node tree and passing on the notice
 * that the app closes. Tests often write a key through SPUserDefault and read it back through
 * Game, or the other way round, which pins the key names as well as the values. Both fixtures drop
 * the storage singletons and point the writable path at a temporary directory, so stored values do
 * not carry over between tests.
 */
#include "game/app/game.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "engine/action/actions.h"
#include "engine/io/file_utils.h"
#include "engine/io/user_default.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "game/app/main_scene_leave_listener.h"
#include "game/platform/native_helper.h"
#include "game/storage/sp_user_default.h"
#include "tests/support/director_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

class GameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The old instances go first: the settings object could still hold values from an earlier
        // test, and the path must be set on the new FileUtils.
        engine::UserDefault::destroyInstance();
        engine::FileUtils::destroyInstance();
        engine::FileUtils::getInstance().setWritablePath(dir.str());
    }
    // Runs before the members are destroyed, so the settings object is gone while its directory
    // still exists.
    void TearDown() override { engine::UserDefault::destroyInstance(); }

    prismo::test::TempDir dir;
};

}  // namespace

TEST_F(GameTest, AFreshInstallStartsFromNothing)
{
    EXPECT_EQ(Game::getScore(0), 0);
    EXPECT_EQ(Game::getCoins(), 0);
    EXPECT_EQ(Game::getSession(), 0);
    EXPECT_EQ(Game::getShareText(), std::string("I've just scored 0 in #Prismo game! ") +
                                        Game::kStorePageLink + " Can you beat me?");
}

TEST_F(GameTest, ScoresAreKeptPerModeInTheSettingsStore)
{
    Game::setScore(1234, 0);
    Game::setScore(7, 1);
    EXPECT_EQ(Game::getScore(0), 1234);
    EXPECT_EQ(Game::getScore(1), 7);
    // The mode is part of the key. A default of -1 shows that the value was really found, since a
    // missing key would give -1 and not 1234.
    EXPECT_EQ(SPUserDefault::getInstance()->getIntegerForKey("score_0", -1), 1234);
    Game::setScore(5, 0);  // unconditional: the caller compares first
    EXPECT_EQ(Game::getScore(0), 5);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The text carries the 5 of mode 0, not the 7 of mode 1.
    EXPECT_EQ(Game::getShareText().rfind("I've just scored 5 in #Prismo game! ", 0), 0u);

    SPUserDefault::getInstance()->setIntegerForKey("Ses", 3);
    EXPECT_EQ(Game::getSession(), 3);
}

TEST_F(GameTest, TheGemBalanceNeverGoesBelowZero)
{
    struct Case {
        int start, delta, expected;
    };
    // The balance is held at both ends: 20 - 21 would be -1 and gives 0, and INT_MAX - 1 plus 5
    // would overflow an int and gives INT_MAX. INT_MIN is the largest possible withdrawal.
    const Case cases[] = {
        {0, 50, 50},
        {500, -500, 0},
        {100, -30, 70},
        {20, -21, 0},
        {0, -1, 0},
        {3, INT_MIN, 0},
        {INT_MAX - 1, 5, INT_MAX},
        {0, 0, 0},
    };
    for (const auto& c : cases) {
        // The start value is written straight to the store, so each case depends on a single
        // addCoins call.
        SPUserDefault::getInstance()->setIntegerForKey("coins", c.start);
        Game::addCoins(c.delta);
        EXPECT_EQ(Game::getCoins(), c.expected) << c.start << " + " << c.delta;
    }
}

TEST_F(GameTest, TheRecordIsOneInstanceWithFlagsThatStartFalse)
{
    const auto game = Game::getInstance();
    // Read before anything is set, because the record is shared and a flag raised here stays
    // visible through later getInstance calls.
    EXPECT_FALSE(game->getDidShowLoading());
    EXPECT_FALSE(game->getDidSeeLogoAnimationStart());
    game->setDidShowLoading(true);
    game->setDidSeeLogoAnimationStart(true);
    EXPECT_EQ(Game::getInstance(), game);
    EXPECT_TRUE(Game::getInstance()->getDidShowLoading());
    EXPECT_TRUE(Game::getInstance()->getDidSeeLogoAnimationStart());
}

TEST(GameColourTest, BallColoursByLevel)
{
    struct Case {
        int level;
        engine::Color3B colour;
    };
    // Levels 1 to 6 have their own colours; the last row takes the neighbours on both sides, 0 and
    // 7, and a negative level, which all give white.
    const Case cases[] = {
        {1, {254, 221, 50}},  {2, {145, 229, 56}},  {3, {56, 209, 174}},
        {4, {43, 149, 244}},  {5, {133, 78, 251}},  {6, {250, 48, 88}},
        {0, {255, 255, 255}}, {7, {255, 255, 255}}, {-1, {255, 255, 255}},
    };
    for (const auto& c : cases) EXPECT_EQ(Game::getBallColorByLevel(c.level), c.colour) << c.level;
}

namespace {

// A stand-in for the main scene's layer that records its leave events.
class RecordingMainLayer : public engine::Layer, public MainSceneLeaveListener {
public:
    static RecordingMainLayer* create()
    {
        auto* layer = new RecordingMainLayer();
        // The layer is handed to the autorelease pool, so the caller has to add it to a parent to
        // keep it alive.
        layer->autorelease();
        return layer;
    }
    // Stores the argument itself, so a test can check both how many events came and which value
    // they carried.
    void sendAnalitycsOnGameOver(bool leaving) override { events.push_back(leaving); }

    std::vector<bool> events;
};

// The same storage setup on top of a director. The base is set up first and torn down last, so the
// settings are dropped while the director still exists.
class GameSceneTest : public prismo::test::DirectorFixture {
protected:
    void SetUp() override
    {
        DirectorFixture::SetUp();
        engine::UserDefault::destroyInstance();
        engine::FileUtils::destroyInstance();
        engine::FileUtils::getInstance().setWritablePath(dir.str());
    }
    void TearDown() override
    {
        engine::UserDefault::destroyInstance();
        DirectorFixture::TearDown();
    }

    prismo::test::TempDir dir;
};

}  // namespace

TEST_F(GameSceneTest, RecursiveActionGivesEveryDescendantItsOwnCopy)
{
    auto* root = engine::Node::create();
    auto* child = engine::Node::create();
    auto* grandchild = engine::Node::create();
    auto* sibling = engine::Node::create();
    child->addChild(grandchild);
    root->addChild(child);
    root->addChild(sibling);
    scene()->addChild(root);

    // An action instance drives one target at a time, so the four nodes need separate copies;
    // sharing one would leave some of them without a fade.
    Game::runRecursiveAction(root, engine::FadeTo::create(0.5f, 0));

    const engine::Node* nodes[] = {root, child, grandchild, sibling};
    for (const auto* node : nodes) EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    // Thirty steps are enough for the half-second fade to end, after which finished actions are
    // removed from their nodes.
    step(30);
    for (const auto* node : nodes) {
        EXPECT_EQ(node->getOpacity(), 0);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(GameSceneTest, TheCloseNoticeSendsTheLeaveEventOnlyOnTheFirstLaunch)
{
    Game::getInstance();  // registers with the native bridge
    auto* layer = RecordingMainLayer::create();
    // The tag marks this layer as the main scene's, which is how it stands in for the real one
    // when the notice arrives.
    layer->setTag(MainSceneLeaveListener::kMainSceneLayerTag);
    scene()->addChild(layer);

    struct Case {
        int session;
        std::vector<bool> expected;
    };
    // Only session 1 sends anything, and then exactly one event with the value true; 0 and 2 are
    // the neighbours on both sides.
    const Case cases[] = {{0, {}}, {1, {true}}, {2, {}}};
    for (const auto& c : cases) {
        layer->events.clear();
        SPUserDefault::getInstance()->setIntegerForKey("Ses", c.session);
        NativeHelper::onGameDidClose();
        EXPECT_EQ(layer->events, c.expected) << "launch " << c.session;
    }

    // Without the main scene's layer nothing happens, and nothing breaks.
    layer->removeFromParent();
    // Session 1 is the one that would send the event, so the missing layer is the only reason left
    // for nothing to happen. The removed layer may be freed by now and is not read again.
    SPUserDefault::getInstance()->setIntegerForKey("Ses", 1);
    NativeHelper::onGameDidClose();
}
