#include "game/ui/sp_gesture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/touch.h"
#include "tests/game/ui/phone_screen_fixture.h"

namespace {

using engine::Vec2;

class SPGestureTest : public prismo::test::PhoneScreenFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first, since the area is added to a screen that belongs to the
        // base class.
        PhoneScreenFixture::SetUp();
        area = engine::Node::create();
        area->setContentSize(engine::Size(640.f, 1136.f));
        screen->addChild(area);
    }

    // The callbacks capture the fixture and write to its list, so the gesture must not outlive the
    // test. Coordinates are cut to whole numbers to keep the strings short.
    std::unique_ptr<SPGesture> recordOneByOne()
    {
        auto gesture = std::make_unique<SPGesture>(area);
        gesture->onSwipe = [this](int direction) { heard.push_back("swipe " + std::to_string(direction)); };
        gesture->onTap = [this](const Vec2& at) {
            heard.push_back("tap " + std::to_string(int(at.x)) + "," + std::to_string(int(at.y)));
        };
        return gesture;
    }

    engine::Node* area = nullptr;
    std::vector<std::string> heard;
};

using Heard = std::vector<std::string>;

TEST_F(SPGestureTest, TheSwipeThresholdIsATenthOfTheScreenWidth)
{
    auto gesture = recordOneByOne();
    // A tenth of 640 is 64, which is why the paths below use 65 points for a swipe and 60 for a
    // tap.
    EXPECT_FLOAT_EQ(gesture->getSwipeThreshold(), 64.f);
}

TEST_F(SPGestureTest, OneFingerSwipesOnceInTheDirectionItWentOrTaps)
{
    auto gesture = recordOneByOne();
    struct Case {
        const char* name;
        std::vector<Vec2> path;  // down at the first point, moves, up at the last
        Heard heard;
    };
    // Distance counts from the first point, not from move to move. The first path goes 30 and then
    // 35 points left, each below 64, and swipes at 65; the rest of the way adds nothing.
    // Directions are 1 right, 2 left, 3 up and 4 down, with y growing upwards.
    const Case cases[] = {
        {"65 points left", {{300, 500}, {270, 500}, {235, 500}, {200, 500}, {200, 500}}, {"swipe 2"}},
        {"65 points right", {{300, 500}, {365, 500}}, {"swipe 1"}},
        {"65 points up", {{300, 500}, {300, 565}}, {"swipe 3"}},
        {"65 points down", {{300, 500}, {300, 435}}, {"swipe 4"}},
        {"sideways wins over up and down", {{300, 500}, {380, 420}}, {"swipe 1"}},
        {"60 points left, then let go", {{300, 500}, {240, 500}}, {"tap 240,500"}},
        {"no move at all", {{300, 500}}, {"tap 300,500"}},
        {"a swipe that comes back still swiped", {{300, 500}, {200, 500}, {300, 500}}, {"swipe 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        heard.clear();
        down(c.path.front().x, c.path.front().y);
        // The first point was the press, so moves start at the second. A path of one point has no
        // moves.
        for (std::size_t i = 1; i < c.path.size(); ++i) move(c.path[i].x, c.path[i].y);
        up(c.path.back().x, c.path.back().y);
        EXPECT_EQ(heard, c.heard);
        // One gesture serves all the cases, so a finished touch must leave no armed swipe behind.
        EXPECT_FALSE(gesture->isSwipeArmed());
    }
}

TEST_F(SPGestureTest, TheHooksSeeEveryTouchAndTheBeganHookDecidesTheClaim)
{
    auto gesture = recordOneByOne();
    // The hook reads this by reference, so the test can change the answer between two touches.
    bool claim = false;
    gesture->onTouchBegan = [&](engine::Touch*, engine::Event*) {
        heard.push_back("began");
        return claim;
    };
    gesture->onTouchMoved = [&](engine::Touch*, engine::Event*) { heard.push_back("moved"); };
    gesture->onTouchEnded = [&](engine::Touch*, engine::Event*) { heard.push_back("ended"); };

    down(100, 100);
    // A move of 200 points would be a swipe if the touch had been claimed.
    move(300, 100);
    up(300, 100);
    EXPECT_EQ(heard, (Heard{"began"}));  // not claimed: nothing more comes

    heard.clear();
    claim = true;
    down(100, 100);
    move(120, 100);
    up(120, 100);
    // The ended hook runs before the tap is reported.
    EXPECT_EQ(heard, (Heard{"began", "moved", "ended", "tap 120,100"}));
}

TEST_F(SPGestureTest, AGestureThatGoesTakesItsListenerWithIt)
{
    auto gesture = recordOneByOne();
    // The area stays on the screen, so it is the gesture's end alone that silences the touches.
    gesture.reset();
    down(300, 500);
    up(300, 500);
    EXPECT_TRUE(heard.empty());
}

TEST_F(SPGestureTest, EachOfSeveralFingersSwipesOrEndsOnItsOwn)
{
    SPGesture gesture(area, TOUCH_TYPE_ALL_AT_ONCE);
    gesture.onMultiTouchSwipe = [&](engine::Touch* touch, int direction) {
        heard.push_back(std::to_string(touch->getId()) + " swipe " + std::to_string(direction));
    };
    gesture.onMultiTouchEnd = [&](engine::Touch* touch) {
        heard.push_back(std::to_string(touch->getId()) + " end");
    };
    int hooks = 0;
    gesture.onTouchesBegan = [&](const std::vector<engine::Touch*>&, engine::Event*) { ++hooks; };
    gesture.onTouchesMoved = [&](const std::vector<engine::Touch*>&, engine::Event*) { ++hooks; };
    gesture.onTouchesEnded = [&](const std::vector<engine::Touch*>&, engine::Event*) { ++hooks; };

    down(100, 100, 1);
    down(400, 100, 2);
    move(100, 200, 1);  // 100 up: finger 1 swipes
    move(100, 300, 1);  // and only once
    move(420, 100, 2);  // 20: not yet
    up(100, 300, 1);    // finger 1 swiped: no end
    up(420, 100, 2);
    EXPECT_EQ(heard, (Heard{"1 swipe 3", "2 end"}));
    // Two presses, three moves and two releases make seven. The hooks also run for a finger that
    // has already swiped.
    EXPECT_EQ(hooks, 7);
}

TEST_F(SPGestureTest, AnUnknownTouchTypeListensToNothing)
{
    SPGesture gesture(area, 3);
    // A tap callback is set, so silence means that the touch never reached the gesture.
    gesture.onTap = [&](const Vec2&) { heard.push_back("tap"); };
    down(300, 500);
    up(300, 500);
    EXPECT_TRUE(heard.empty());
}

// A screen that owns its gesture and closes itself from one of the gesture's handlers:
// it leaves its parent, its only holder, and the gesture goes with it.
class SelfClosingScreen : public engine::Node {
public:
    static SelfClosingScreen* create(int touchType, bool* gone)
    {
        auto* screen = new SelfClosingScreen();
        screen->init();
        screen->setContentSize(engine::Size(640.f, 1136.f));
        screen->gesture = std::make_unique<SPGesture>(screen, touchType);
        screen->gone_ = gone;
        screen->autorelease();
        return screen;
    }
    std::unique_ptr<SPGesture> gesture;

private:
    ~SelfClosingScreen() override { *gone_ = true; }
    bool* gone_ = nullptr;
};

// Every finger of a step touches the screen in the same event.
struct Fingers {
    engine::EventDispatcher::TouchPhase phase;
    std::vector<std::pair<int, Vec2>> points;
};

TEST_F(SPGestureTest, AHandlerThatClosesTheGesturesScreenIsTheLastOneHeard)
{
    using Phase = engine::EventDispatcher::TouchPhase;
    const std::vector<std::pair<int, Vec2>> one{{1, {300, 500}}};
    const std::vector<std::pair<int, Vec2>> oneMoved{{1, {300, 650}}};
    const std::vector<std::pair<int, Vec2>> two{{1, {100, 500}}, {2, {400, 500}}};
    const std::vector<std::pair<int, Vec2>> twoMoved{{1, {100, 650}}, {2, {400, 650}}};
    struct Case {
        const char* closer;
        int touchType;
        std::vector<Fingers> fingers;
        Heard heard;
    };
    const Case cases[] = {
        {"tap", TOUCH_TYPE_ONE_BY_ONE, {{Phase::BEGAN, one}, {Phase::ENDED, one}}, {"began", "ended", "tap"}},
        {"ended", TOUCH_TYPE_ONE_BY_ONE, {{Phase::BEGAN, one}, {Phase::ENDED, one}}, {"began", "ended"}},
        {"moved",
         TOUCH_TYPE_ONE_BY_ONE,
         {{Phase::BEGAN, one}, {Phase::MOVED, oneMoved}, {Phase::ENDED, oneMoved}},
         {"began", "moved"}},
        {"swipe",
         TOUCH_TYPE_ONE_BY_ONE,
         {{Phase::BEGAN, one}, {Phase::MOVED, oneMoved}, {Phase::ENDED, oneMoved}},
         {"began", "moved", "swipe"}},
        {"touches began",
         TOUCH_TYPE_ALL_AT_ONCE,
         {{Phase::BEGAN, two}, {Phase::ENDED, two}},
         {"touches began"}},
        {"touches moved",
         TOUCH_TYPE_ALL_AT_ONCE,
         {{Phase::BEGAN, two}, {Phase::MOVED, twoMoved}, {Phase::ENDED, twoMoved}},
         {"touches began", "touches moved"}},
        {"multi swipe",
         TOUCH_TYPE_ALL_AT_ONCE,
         {{Phase::BEGAN, two}, {Phase::MOVED, twoMoved}, {Phase::ENDED, twoMoved}},
         {"touches began", "touches moved", "multi swipe"}},
        {"touches ended",
         TOUCH_TYPE_ALL_AT_ONCE,
         {{Phase::BEGAN, two}, {Phase::ENDED, two}},
         {"touches began", "touches ended"}},
        {"multi end",
         TOUCH_TYPE_ALL_AT_ONCE,
         {{Phase::BEGAN, two}, {Phase::ENDED, two}},
         {"touches began", "touches ended", "multi end"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.closer);
        heard.clear();
        bool gone = false;
        SelfClosingScreen* owner = SelfClosingScreen::create(c.touchType, &gone);
        screen->addChild(owner);
        SPGesture& gesture = *owner->gesture;
        const std::string closer = c.closer;
        const auto hear = [this, owner, closer](const std::string& what) {
            heard.push_back(what);
            if (what == closer) owner->removeFromParent();
        };
        gesture.onTouchBegan = [hear](engine::Touch*, engine::Event*) {
            hear("began");
            return true;
        };
        gesture.onTouchMoved = [hear](engine::Touch*, engine::Event*) { hear("moved"); };
        gesture.onTouchEnded = [hear](engine::Touch*, engine::Event*) { hear("ended"); };
        gesture.onTap = [hear](const Vec2&) { hear("tap"); };
        gesture.onSwipe = [hear](int) { hear("swipe"); };
        gesture.onTouchesBegan = [hear](const std::vector<engine::Touch*>&, engine::Event*) {
            hear("touches began");
        };
        gesture.onTouchesMoved = [hear](const std::vector<engine::Touch*>&, engine::Event*) {
            hear("touches moved");
        };
        gesture.onTouchesEnded = [hear](const std::vector<engine::Touch*>&, engine::Event*) {
            hear("touches ended");
        };
        gesture.onMultiTouchSwipe = [hear](engine::Touch*, int) { hear("multi swipe"); };
        gesture.onMultiTouchEnd = [hear](engine::Touch*) { hear("multi end"); };
        step();

        for (const Fingers& fingers : c.fingers) {
            director()->getEventDispatcher()->dispatchTouches(fingers.phase, fingers.points);
            step();
        }
        EXPECT_TRUE(gone);
        EXPECT_EQ(heard, c.heard);
    }
}

}  // namespace
