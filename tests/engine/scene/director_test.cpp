/*
 * Steps the director frame by frame and checks the order of work within a frame, the changes
 * between scenes, stopping and pausing, and the saving of settings. Probe scenes and a small
 * marker object write lines into one shared log, which the tests compare with the expected order.
 * Scene changes are only requested by a call and take effect in a following step. Lines from the
 * setup are therefore taken out of the log before the part that matters begins.
 */
#include "engine/scene/director.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/action/actions.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener_touch.h"
#include "engine/io/file_utils.h"
#include "engine/io/user_default.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "tests/engine/scene/probe_scene.h"
#include "tests/support/director_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace engine;
using prismo::test::DirectorFixture;
using prismo::test::ProbeScene;
using Log = ProbeScene::Log;

// A plain object whose release at the pool drain is seen.
class Marker : public Ref {
public:
    static Marker* create(Log* log)
    {
        // The pool holds the only reference, so the object dies when the pool is drained. The
        // private constructor and destructor leave no other way to make or delete one.
        auto* marker = new Marker(log);
        marker->autorelease();
        return marker;
    }

private:
    explicit Marker(Log* log) : log_(log) {}
    ~Marker() override { log_->push_back("drained"); }
    // Borrowed: the log has to outlive the drain, in which the destructor still writes to it.
    Log* log_;
};

class DirectorTest : public DirectorFixture {
protected:
    std::vector<std::string> take()
    {
        std::vector<std::string> taken;
        // Hands over the lines and leaves the log empty, so the next check sees only what came
        // later. The log object itself stays in place, and the pointers to it that scenes and
        // markers hold stay valid.
        taken.swap(log);
        return taken;
    }
    Log log;
};

TEST_F(DirectorTest, AFrameRunsInputThenActionsAndUpdatesThenDrawingThenTheDrain)
{
    ProbeScene* probe = ProbeScene::create(&log, "s");
    director()->replaceScene(probe);
    // Lets the scene enter and draw once; those lines are thrown away.
    step();
    take();

    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](Touch*, Event*) {
        log.push_back("input");
        return false;
    };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, probe);
    probe->runAction(CallFunc::create([this] { log.push_back("action"); }));
    probe->schedule(
        [this](float dt) {
            EXPECT_FLOAT_EQ(dt, Director::kFixedStep);
            log.push_back("update");
            // Created during the update without being kept, so its "drained" line shows when the
            // pool is emptied: after the drawing.
            Marker::create(&log);
        },
        "tick");
    // The touch is only queued here and delivered in the next step, which is why "input" comes
    // first in the log.
    director()->getEventDispatcher()->queueTouch(EventDispatcher::TouchPhase::BEGAN, 0, Vec2(1, 1));
    step();
    EXPECT_EQ(take(), (Log{"input", "action", "update", "s:draw", "drained"}));
    EXPECT_EQ(director()->getDeltaTime(), Director::kFixedStep);
}

TEST_F(DirectorTest, AReplacedSceneLivesThroughItsFrameAndIsReleasedAfterIt)
{
    ProbeScene* first = ProbeScene::create(&log, "first");
    director()->replaceScene(first);
    step();
    EXPECT_EQ(director()->getRunningScene(), first);
    take();

    // A callback of the old scene changes scenes and goes on using its own scene.
    bool stillThere = false;
    // An endless action must not keep the old scene alive: it is released in the same frame all
    // the same.
    first->runAction(RepeatForever::create(RotateBy::create(1.f, 90)));
    // The scene's pointer is copied, the rest is captured by reference, which holds because the
    // callback runs in the step below, within this function.
    first->scheduleOnce(
        [&, first](float) {
            director()->replaceScene(ProbeScene::create(&log, "second"));
            first->setTag(3);
            stillThere = first->getTag() == 3;
        },
        0.f, "leave");
    step();
    EXPECT_TRUE(stillThere);
    // The change takes place after the callback but before the drawing, so the new scene is drawn
    // in this very frame. The old one is released at its end, and its callback may use it until it
    // returns.
    EXPECT_EQ(take(), (Log{"first:exit", "first:cleanup", "second:enter", "second:draw", "first:released"}));
    EXPECT_EQ(director()->getSceneCount(), 1u);
}

TEST_F(DirectorTest, PushedScenesWaitBelowAndComeBackAsTheyWere)
{
    ProbeScene* below = ProbeScene::create(&log, "below");
    director()->replaceScene(below);
    Node* mover = Node::create();
    below->addChild(mover);
    // 60 units in one second are one unit a step, so the position counts the steps in which the
    // scene was running: 10 now, 10 still while covered, 20 at the end.
    mover->runAction(MoveBy::create(1.f, Vec2(60, 0)));
    step(10);
    take();

    director()->pushScene(ProbeScene::create(&log, "above"));
    EXPECT_EQ(director()->getRunningScene(), below) << "the change comes at the next frame";
    step(10);
    EXPECT_EQ(director()->getSceneCount(), 2u);
    EXPECT_NEAR(mover->getPositionX(), 10.f, 1e-3f) << "the scene below stands still";

    director()->popScene();
    step();
    EXPECT_EQ(director()->getRunningScene(), below);
    step(9);
    EXPECT_NEAR(mover->getPositionX(), 20.f, 1e-3f) << "and goes on where it was";
    // There is no "below:cleanup" among the lines: a scene that is covered exits but keeps its
    // actions. The scene on top is drawn ten times, then exits, is cleaned up and is released
    // after the frame in which the lower one returns.
    const Log expected = {"below:exit", "above:enter",   "above:draw", "above:draw",    "above:draw",
                          "above:draw", "above:draw",    "above:draw", "above:draw",    "above:draw",
                          "above:draw", "above:draw",    "above:exit", "above:cleanup", "below:enter",
                          "below:draw", "above:released"};
    const Log seen = take();
    // Compares the beginning only, as the nine further steps add more lines of the lower scene
    // being drawn.
    EXPECT_EQ(Log(seen.begin(), seen.begin() + static_cast<long>(expected.size())), expected);
}

TEST_F(DirectorTest, PoppingTheLastSceneOrEndingStopsTheLoop)
{
    ProbeScene* only = ProbeScene::create(&log, "only");
    director()->replaceScene(only);
    step();
    take();
    director()->popScene();
    // Ending takes two steps: this one finds no scene left and requests the end, the next one
    // carries it out.
    step();
    EXPECT_TRUE(director()->isEndRequested());
    step();
    EXPECT_TRUE(director()->isEnded());
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    const std::uint64_t frames = director()->getTotalFrames();
    // Steps after the end do nothing, so the count of frames stays as it was.
    step(3);
    EXPECT_EQ(director()->getTotalFrames(), frames);
    const Log seen = take();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), "only:released");
    EXPECT_NE(std::find(seen.begin(), seen.end(), "only:exit"), seen.end());
}

TEST_F(DirectorTest, StoppedAnimationAndPauseHoldTheGameStill)
{
    Node* node = Node::create();
    scene()->addChild(node);
    node->runAction(MoveBy::create(1.f, Vec2(60, 0)));
    step(10);

    director()->stopAnimation();
    EXPECT_FALSE(director()->isAnimating());
    step(10);
    EXPECT_NEAR(node->getPositionX(), 10.f, 1e-3f);
    // Frames are not even counted while the animation is stopped. A pause differs: there the count
    // goes on, from 20 to 30, although the node stays at 20.
    EXPECT_EQ(director()->getTotalFrames(), 10u);
    director()->startAnimation();
    step(10);
    EXPECT_NEAR(node->getPositionX(), 20.f, 1e-3f);

    // Paused: frames go on being drawn, the game does not move.
    director()->pause();
    step(10);
    EXPECT_NEAR(node->getPositionX(), 20.f, 1e-3f);
    EXPECT_EQ(director()->getTotalFrames(), 30u);
    director()->resume();
    step(10);
    EXPECT_NEAR(node->getPositionX(), 30.f, 1e-3f);
}

TEST_F(DirectorTest, TheKeyValueStoreIsWrittenAtTheEndOfAFrameThatChangedIt)
{
    prismo::test::TempDir dir;
    // Drops any store in use, so that the next one reads and writes in the temporary directory.
    UserDefault::destroyInstance();
    FileUtils::getInstance().setWritablePath(dir.str());
    const std::string path = dir.str() + UserDefault::fileName();

    step();
    EXPECT_FALSE(std::filesystem::exists(path)) << "no store in use, nothing written";
    scene()->scheduleOnce([](float) { UserDefault::getInstance().setIntegerForKey("best", 42); }, 0.f,
                          "save");
    step();
    // Asked before the store is destroyed, which shows that the step itself did the writing. The
    // new instance then has to read 42 from the file.
    EXPECT_FALSE(UserDefault::getInstance().isDirty());
    UserDefault::destroyInstance();
    EXPECT_EQ(UserDefault::getInstance().getIntegerForKey("best"), 42);

    // In the background (animation stopped) what the game saved on its way out
    // still reaches the disk at the end of the frame.
    director()->stopAnimation();
    UserDefault::getInstance().setIntegerForKey("best", 43);
    step();
    EXPECT_FALSE(UserDefault::getInstance().isDirty());
    UserDefault::destroyInstance();
    EXPECT_EQ(UserDefault::getInstance().getIntegerForKey("best"), 43);
    // Both shared instances go before the temporary directory does, or later tests would go on
    // with its path.
    UserDefault::destroyInstance();
    FileUtils::destroyInstance();
}

TEST_F(DirectorTest, ViewSizesAndSettings)
{
    EXPECT_EQ(director()->getVisibleSize(), kViewSize);
    EXPECT_EQ(director()->getVisibleOrigin(), Vec2());
    director()->setContentScaleFactor(2.f);
    // Sizes in points are pixels divided by this factor, so zero would be useless; the earlier 2
    // must stay. The negative interval below is refused in the same way.
    director()->setContentScaleFactor(0.f);  // ignored
    EXPECT_EQ(director()->getContentScaleFactor(), 2.f);
    EXPECT_EQ(director()->getWinSizeInPixels(), Size(1080, 1920));
    director()->setAnimationInterval(1.0 / 30.0);
    director()->setAnimationInterval(-1.0);  // ignored
    EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 1.0 / 30.0);
}

}  // namespace
