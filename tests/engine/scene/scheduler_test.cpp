/*
 * Drives a scheduler frame by frame and counts or logs the callbacks it makes. The first fixture
 * owns a scheduler that advances only when a test steps it, so each expected count follows from
 * the number of frames. In every update the per-frame callbacks run first, by priority, and the
 * keyed timers follow. The last test goes through the Director's scheduler instead, to show that
 * node updates and actions obey the same clock.
 */
#include "engine/scene/scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/action/actions.h"
#include "engine/base/ref_ptr.h"
#include "engine/scene/director.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "tests/support/director_fixture.h"

namespace {

using namespace engine;
// A sixtieth of a second, so an interval of 0.1 takes 6 frames and one of 0.5 takes 30.
constexpr float kStep = Director::kFixedStep;
constexpr unsigned int kForever = Scheduler::REPEAT_FOREVER;

// A scheduler of its own, stepped by hand; targets are plain addresses.
class SchedulerTest : public ::testing::Test {
protected:
    // The new scheduler starts with one reference and the RefPtr adds its own. Giving up the first
    // leaves the RefPtr as sole owner, so the scheduler goes away with the fixture.
    SchedulerTest() : scheduler(new Scheduler()) { scheduler->release(); }

    void step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i) scheduler->update(kStep);
    }

    RefPtr<Scheduler> scheduler;
    // Only the addresses of these count, as keys that tell targets apart. Their values are never
    // read.
    int a = 0, b = 0, c = 0;  // targets
    std::vector<std::string> log;
};

// Lower numbers run first, and b and d show that equal priorities keep the order of scheduling.
// Scheduling a again moves it from last to first, and the old callback no longer appears.
TEST_F(SchedulerTest, UpdatesRunByPriorityThenInOrderOfScheduling)
{
    int d = 0;
    scheduler->scheduleUpdate([&](float) { log.push_back("a5"); }, &a, 5, false);
    scheduler->scheduleUpdate([&](float) { log.push_back("b0"); }, &b, 0, false);
    scheduler->scheduleUpdate([&](float) { log.push_back("c-3"); }, &c, -3, false);
    scheduler->scheduleUpdate([&](float) { log.push_back("d0"); }, &d, 0, false);
    step();
    EXPECT_EQ(log, (std::vector<std::string>{"c-3", "b0", "d0", "a5"}));

    // Scheduling a target's update again replaces it, with its new priority.
    log.clear();
    scheduler->scheduleUpdate([&](float) { log.push_back("a-9"); }, &a, -9, false);
    step();
    EXPECT_EQ(log, (std::vector<std::string>{"a-9", "c-3", "b0", "d0"}));
}

// The repeat count excludes the first call, so a repeat of 2 gives three calls, at 0.25, 0.5 and
// 0.75 seconds. A delay replaces the first interval instead of adding to it: with 0.5 and 0.1 the
// calls come at frames 30 and 36. An interval shorter than a frame is called several times in one
// update, so one second at 0.008 gives 125 calls.
TEST_F(SchedulerTest, TimersKeepTheirIntervalRepeatAndDelay)
{
    struct Case {
        const char* name;
        float interval;
        unsigned int repeat;
        float delay;
        int frames;
        int expectedCalls;
    };
    const Case cases[] = {
        {"every frame", 0.f, kForever, 0.f, 10, 10},
        {"interval, one frame short", 0.1f, kForever, 0.f, 5, 0},
        {"interval, first call", 0.1f, kForever, 0.f, 6, 1},
        {"interval, a second", 0.1f, kForever, 0.f, 60, 10},
        {"interval shorter than a frame catches up", 0.008f, kForever, 0.f, 60, 125},
        {"repeat 2 is three calls", 0.25f, 2, 0.f, 600, 3},
        {"repeat every frame", 0.f, 4, 0.f, 60, 5},
        {"delay, one frame short", 0.1f, kForever, 0.5f, 29, 0},
        {"delay, first call at the delay", 0.1f, kForever, 0.5f, 30, 1},
        {"delay, then the interval", 0.1f, kForever, 0.5f, 36, 2},
        {"delay, then every frame", 0.f, kForever, 0.1f, 8, 3},
        {"once after a delay", 0.f, 0, 0.5f, 600, 1},
        {"once, not before its delay", 0.f, 0, 0.5f, 29, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int calls = 0;
        scheduler->schedule([&](float) { ++calls; }, &a, c.interval, c.repeat, c.delay, false, "timer");
        step(c.frames);
        EXPECT_EQ(calls, c.expectedCalls);
        // A limited timer removes itself after its last call. With a repeat of 2 it is still
        // scheduled after two calls and gone after three. Unlimited timers are tested first, so
        // their huge repeat value never reaches the cast to int.
        EXPECT_EQ(scheduler->isScheduled("timer", &a), c.repeat == kForever || calls <= int(c.repeat));
        // The cases share one key and one target, so a timer left running would carry over into
        // the next case.
        scheduler->unschedule("timer", &a);
    }
}

// A timer with an interval receives that interval, and a delayed first call receives the delay.
// The one-shot on c fires at frame 6 with 0.1 and the timer on a at frame 15 with 0.25. The
// comparison is exact, so a sum of frame times with rounding errors would not pass.
TEST_F(SchedulerTest, TimersGetTheTimeSinceTheirLastCall)
{
    std::vector<float> slow, fast;
    scheduler->schedule([&](float dt) { slow.push_back(dt); }, &a, 0.25f, kForever, 0.f, false, "t");
    scheduler->schedule([&](float dt) { fast.push_back(dt); }, &b, 0.f, kForever, 0.f, false, "t");
    scheduler->schedule([&](float dt) { slow.push_back(dt); }, &c, 0.f, 0, 0.1f, false, "t");
    step(15);
    ASSERT_EQ(fast.size(), 15u);
    EXPECT_FLOAT_EQ(fast.back(), kStep);
    EXPECT_EQ(slow, (std::vector<float>{0.1f, 0.25f}));
}

TEST_F(SchedulerTest, CallbacksMayUnscheduleThemselvesAndOthersWhileRunning)
{
    int self = 0, later = 0, other = 0, update = 0, all = 0;
    scheduler->schedule(
        [&](float) {
            ++self;
            // The callback goes on using its captures after unscheduling itself, so the scheduler
            // has to keep the function alive until it returns.
            scheduler->unschedule("self", &a);
            scheduler->unschedule("later", &a);
            scheduler->unscheduleUpdate(&b);
        },
        &a, 0.f, false, "self");
    scheduler->schedule([&](float) { ++later; }, &a, 0.f, false, "later");
    scheduler->scheduleUpdate([&](float) { ++update; }, &b, 10, false);
    scheduler->scheduleUpdate(
        [&](float) {
            ++other;
            scheduler->unscheduleUpdate(&c);
        },
        &c, 0, false);
    step(3);
    EXPECT_EQ(self, 1);
    EXPECT_EQ(later, 0) << "unscheduled earlier in the same frame";
    EXPECT_EQ(update, 1) << "updates run before timers";
    EXPECT_EQ(other, 1);
    EXPECT_FALSE(scheduler->isScheduled("self", &a));

    // Everything of a target at once, from inside one of its own callbacks.
    scheduler->schedule(
        [&](float) {
            ++all;
            // Removes the running timer together with the one waiting behind it, so the second
            // never gets its turn and the count stays at one.
            scheduler->unscheduleAllForTarget(&a);
        },
        &a, 0.f, false, "first");
    scheduler->schedule([&](float) { ++all; }, &a, 0.f, false, "second");
    step(3);
    EXPECT_EQ(all, 1);
}

// New entries must not join the pass that created them. Otherwise a callback that keeps scheduling
// others could prolong a frame without end.
TEST_F(SchedulerTest, WhatIsScheduledWhileRunningStartsNextFrame)
{
    int added = 0, updates = 0, replaced = 0;
    scheduler->schedule(
        [&](float) {
            scheduler->schedule([&](float) { ++added; }, &b, 0.f, false, "added");
            scheduler->scheduleUpdate([&](float) { ++updates; }, &c, 0, false);
            scheduler->unschedule("adder", &a);
        },
        &a, 0.f, false, "adder");
    step();
    EXPECT_EQ(added, 0);
    EXPECT_EQ(updates, 0);
    step();
    EXPECT_EQ(added, 1);
    EXPECT_EQ(updates, 1);

    // Scheduling its own key again restarts the timing.
    scheduler->schedule(
        [&](float) {
            ++replaced;
            // Replaces the timer from within its own call. The new 0.5 seconds count from frame 6,
            // so the next call comes 30 frames later: not after 29 steps, but after one more.
            scheduler->schedule([&](float) { ++replaced; }, &a, 0.5f, false, "again");
        },
        &a, 0.1f, false, "again");
    step(6);
    EXPECT_EQ(replaced, 1);
    step(29);
    EXPECT_EQ(replaced, 1);
    step();
    EXPECT_EQ(replaced, 2);
}

// A pause freezes the elapsed time. The timer has half of its 0.1 seconds after three frames,
// keeps that through the hundred paused ones and fires on the third frame after resuming.
TEST_F(SchedulerTest, PausedTargetsStandStillAndResumeWhereTheyWere)
{
    int timer = 0, update = 0, untouched = 0;
    scheduler->schedule([&](float) { ++timer; }, &a, 0.1f, false, "t");
    scheduler->scheduleUpdate([&](float) { ++update; }, &a, 0, false);
    scheduler->scheduleUpdate([&](float) { ++untouched; }, &b, 0, false);
    step(3);
    scheduler->pauseTarget(&a);
    EXPECT_TRUE(scheduler->isTargetPaused(&a));
    step(100);
    EXPECT_EQ(timer, 0);
    EXPECT_EQ(update, 3);
    EXPECT_EQ(untouched, 103);
    scheduler->resumeTarget(&a);
    step(2);
    EXPECT_EQ(timer, 0) << "time spent paused does not count";
    step(1);
    EXPECT_EQ(timer, 1);
    EXPECT_EQ(update, 6);

    // A target paused before it has anything scheduled stays paused.
    int early = 0;
    scheduler->pauseTarget(&c);
    scheduler->schedule([&](float) { ++early; }, &c, 0.f, false, "t");
    step();
    EXPECT_EQ(early, 0);
    EXPECT_EQ(untouched, 107);

    // Pausing everything of a priority and resuming the same set.
    const std::vector<const void*> paused =
        scheduler->pauseAllTargetsWithMinPriority(Scheduler::PRIORITY_SYSTEM);
    step(5);
    EXPECT_EQ(untouched, 107);
    scheduler->resumeTargets(paused);
    step();
    EXPECT_EQ(untouched, 108);
    EXPECT_EQ(early, 0) << "was paused before, stays paused";
}

// The scale is applied to the frame time before timers see it. At half speed 0.5 seconds take 60
// frames, and at double speed the next 0.5 take only 15.
TEST_F(SchedulerTest, TimeScaleStretchesEveryCallback)
{
    float seen = 0.f;
    int calls = 0;
    scheduler->scheduleUpdate([&](float dt) { seen = dt; }, &a, 0, false);
    scheduler->schedule([&](float) { ++calls; }, &b, 0.5f, false, "half");
    scheduler->setTimeScale(0.5f);
    step(59);
    EXPECT_FLOAT_EQ(seen, kStep * 0.5f);
    EXPECT_EQ(calls, 0);
    step();
    EXPECT_EQ(calls, 1);
    scheduler->setTimeScale(2.f);
    step(15);
    EXPECT_EQ(calls, 2);
}

// The worker only queues the function, and the counter is changed inside update() on the stepping
// thread. Joining first makes sure the function is queued before the step. It runs once and is
// then forgotten.
TEST_F(SchedulerTest, FunctionsFromOtherThreadsRunAtTheNextUpdate)
{
    int ran = 0;
    std::thread worker([&] { scheduler->performFunctionInMainThread([&] { ++ran; }); });
    worker.join();
    EXPECT_EQ(ran, 0);
    step();
    EXPECT_EQ(ran, 1);
    step();
    EXPECT_EQ(ran, 1);
}

// The Director's scheduler drives the actions too: time scale and pause reach them.
using NodeSchedulingTest = prismo::test::DirectorFixture;

// Scheduling an update on a node outside the running scene registers it but leaves it paused until
// the node enters. At half speed the action of 0.5 seconds needs 60 frames. The update still comes
// once per frame, because the scale changes the time passed and not the number of calls.
TEST_F(NodeSchedulingTest, ActionsAndNodeUpdatesFollowTheDirectorsScheduler)
{
    struct Counter : Node {
        int updates = 0;
        void update(float) override { ++updates; }
    };
    RefPtr<Counter> node = new Counter();
    node->release();  // the RefPtr keeps it through the frame's pool drain
    node->scheduleUpdate();
    EXPECT_TRUE(director()->getScheduler()->isUpdateScheduled(node.get()));
    step();
    EXPECT_EQ(node->updates, 0) << "not yet in the running scene";
    scene()->addChild(node.get());
    node->runAction(MoveBy::create(0.5f, Vec2(30, 0)));
    director()->getScheduler()->setTimeScale(0.5f);
    step(59);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    step();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_NEAR(node->getPositionX(), 30.f, 1e-4f);
    EXPECT_EQ(node->updates, 60);

    node->unscheduleUpdate();
    step();
    EXPECT_EQ(node->updates, 60);
}

}  // namespace
