/*
 * Sends touches and keys through the dispatcher and checks which listeners hear them, and in what
 * order. Listeners hung on nodes of the running scene append strings to a log, and a test compares
 * that log with the expected sequence. Direct dispatch fills the log before it returns, while
 * queued input needs a frame step or an explicit flush first. Taking the log also empties it, so
 * an expectation covers just what happened since the last one.
 */
#include "engine/input/event_dispatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/autorelease_pool.h"
#include "engine/input/event_listener_keyboard.h"
#include "engine/input/event_listener_touch.h"
#include "engine/input/touch.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "tests/engine/scene/probe_scene.h"
#include "tests/support/director_fixture.h"

namespace {

using namespace engine;
using Phase = EventDispatcher::TouchPhase;
using prismo::test::DirectorFixture;

// The listeners' lambdas hold this fixture's pointer and write to its log, so they may run only
// while the fixture lives.
class TouchTest : public DirectorFixture {
protected:
    EventDispatcher* dispatcher() const { return director()->getEventDispatcher(); }

    // A 100x100 node at `origin` in `parent` whose listener writes "name:phase" to the log.
    // It claims touches that begin inside it when `claims` is set.
    EventListenerTouchOneByOne* watch(Node* node, const std::string& name, bool claims, bool swallows)
    {
        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(swallows);
        // Node, name and claims are captured by copy because the listener goes on being called
        // after watch has returned. The log entry is written before the decision, so a listener
        // that declines still shows that it was asked.
        listener->onTouchBegan = [=, this](Touch* touch, Event*) {
            log.push_back(name + ":began");
            // The rectangle starts at the node's own corner, so the touch has to be converted
            // first: for a square at (200, 0) a touch at (250, 50) becomes (50, 50) and is inside.
            const Vec2 local = node->convertTouchToNodeSpace(touch);
            return claims && Rect(Vec2(), node->getContentSize()).containsPoint(local);
        };
        listener->onTouchMoved = [=, this](Touch*, Event*) { log.push_back(name + ":moved"); };
        listener->onTouchEnded = [=, this](Touch*, Event*) { log.push_back(name + ":ended"); };
        listener->onTouchCancelled = [=, this](Touch*, Event*) { log.push_back(name + ":cancelled"); };
        dispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
        return listener;
    }

    // Siblings with equal z keep the order they were added in, so with the default z a later
    // square lies in front of an earlier one.
    Node* square(Node* parent, int z = 0, Vec2 origin = Vec2())
    {
        Node* node = Node::create();
        node->setContentSize(Size(100, 100));
        node->setPosition(origin);
        parent->addChild(node, z);
        return node;
    }

    // The defaults put finger 0 at the middle of a square placed at the origin. The call goes
    // straight to the dispatcher without waiting for a frame.
    void touch(Phase phase, Vec2 at = Vec2(50, 50), int id = 0)
    {
        dispatcher()->dispatchTouch(phase, id, at);
    }

    // Swapping with an empty vector hands over the entries and clears the log in one step.
    std::vector<std::string> takeLog()
    {
        std::vector<std::string> taken;
        taken.swap(log);
        return taken;
    }

    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

// Three listeners compete here: a swallowing square in front, a claiming square behind it, and an
// all-at-once listener on the scene that gets what nobody swallowed.
TEST_F(TouchTest, ASwallowedTouchStaysWithItsClaimer)
{
    watch(square(scene(), 0), "back", true, false);
    watch(square(scene(), 1), "front", true, true);
    auto* all = EventListenerTouchAllAtOnce::create();
    all->onTouchesBegan = [this](const std::vector<Touch*>&, Event*) { log.push_back("all:began"); };
    all->onTouchesEnded = [this](const std::vector<Touch*>&, Event*) { log.push_back("all:ended"); };
    dispatcher()->addEventListenerWithSceneGraphPriority(all, scene());

    touch(Phase::BEGAN);
    // (300, 300) lies outside the 100x100 square, yet the front listener still hears it: the claim
    // is settled when the touch begins, not by where it moves.
    touch(Phase::MOVED, Vec2(300, 300));
    touch(Phase::ENDED, Vec2(300, 300));
    EXPECT_EQ(takeLog(), (Log{"front:began", "front:moved", "front:ended"}));

    // Outside the front square nobody claims, so the touch goes on down and to the all-at-once listener.
    touch(Phase::BEGAN, Vec2(150, 150));
    // Both squares were asked and declined, so neither hears the end; the all-at-once listener
    // gets it.
    touch(Phase::ENDED, Vec2(150, 150));
    EXPECT_EQ(takeLog(), (Log{"front:began", "back:began", "all:began", "all:ended"}));
}

// The three squares overlap completely and none swallows, so the begin reaches them all from the
// highest z down. The passer declines and must then be left out of the move and the cancel.
TEST_F(TouchTest, LaterEventsOfAClaimedTouchReachOnlyItsClaimers)
{
    watch(square(scene(), 0), "claimer", true, false);
    watch(square(scene(), 1), "passer", false, false);
    watch(square(scene(), 2), "sharer", true, false);

    touch(Phase::BEGAN);
    EXPECT_EQ(takeLog(), (Log{"sharer:began", "passer:began", "claimer:began"}));
    touch(Phase::MOVED, Vec2(60, 60));
    touch(Phase::CANCELLED, Vec2(60, 60));
    EXPECT_EQ(takeLog(), (Log{"sharer:moved", "claimer:moved", "sharer:cancelled", "claimer:cancelled"}));

    // Two fingers: each keeps to the listeners that claimed it.
    Node* right = square(scene(), 0, Vec2(200, 0));
    // This square covers x from 200 to 300, so finger 2 at (250, 50) is inside it and outside the
    // other three, while finger 1 at (50, 50) is claimed by the sharer and the claimer.
    watch(right, "right", true, true);
    touch(Phase::BEGAN, Vec2(50, 50), 1);
    touch(Phase::BEGAN, Vec2(250, 50), 2);
    // Discards the two begins, so that the next check sees the move alone.
    takeLog();
    touch(Phase::MOVED, Vec2(260, 50), 2);
    EXPECT_EQ(takeLog(), (Log{"right:moved"}));
    // A second began for a finger that is still down cancels the first.
    touch(Phase::BEGAN, Vec2(250, 50), 2);
    // The cancel for the old touch comes before the new one is offered around. The right square
    // shares z 0 with the claimer but was added later, so it is asked first, and by swallowing it
    // keeps the claimer from being asked.
    EXPECT_EQ(takeLog(), (Log{"right:cancelled", "sharer:began", "passer:began", "right:began"}));
    // Moves of a finger that never came down are ignored.
    touch(Phase::MOVED, Vec2(0, 0), 9);
    EXPECT_TRUE(takeLog().empty());
}

// Drawing order of the tree below: a1 a a2 c b1 b, and g drawn last of all through its
// global z-order. The dispatcher asks in the reverse, with fixed priorities around it.
TEST_F(TouchTest, FrontMostIsAskedFirstAcrossNestedZOrders)
{
    // A child with negative z is drawn before its parent and one with z 0 or more after it, which
    // gives a1, a, a2 for this subtree.
    Node* a = square(scene(), 0);
    Node* a1 = square(a, -1);
    Node* a2 = square(a, 5);
    Node* b = square(scene(), 1);
    // A local z counts only among siblings: -10 puts b1 behind b, but both still come after c,
    // because b itself has z 1 and c has 0.
    Node* b1 = square(b, -10);
    Node* c = square(scene(), 0);
    Node* g = square(a1, -3);
    // A global z above the default 0 lifts g out of its subtree, so it is in front of everything
    // although its parent a1 is at the very back.
    g->setGlobalZOrder(1.f);
    for (auto [node, name] :
         {std::pair{a, "a"}, {a1, "a1"}, {a2, "a2"}, {b, "b"}, {b1, "b1"}, {c, "c"}, {g, "g"}})
        watch(node, name, false, false);
    // Negative priorities are asked before the scene's listeners and positive ones after them,
    // lower numbers first. These return false so that the asking goes on down to the last.
    auto fixed = [this](int priority, const std::string& name) {
        auto* listener = EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this, name](Touch*, Event*) {
            log.push_back(name);
            return false;
        };
        dispatcher()->addEventListenerWithFixedPriority(listener, priority);
    };
    // Registered out of order on purpose: the sequence has to come from the priorities, not from
    // the order of the calls.
    fixed(5, "fixed+5");
    fixed(-1, "fixed-1");
    fixed(-7, "fixed-7");

    touch(Phase::BEGAN);
    EXPECT_EQ(takeLog(), (Log{"fixed-7", "fixed-1", "g:began", "b:began", "b1:began", "c:began", "a2:began",
                              "a:began", "a1:began", "fixed+5"}));

    // A reorder moves the listener with its node.
    a->setLocalZOrder(2);
    // With z 2, a and its children now come ahead of b at z 1, while g stays first through its
    // global z. Finger 1 is used because finger 0 was never lifted.
    touch(Phase::BEGAN, Vec2(50, 50), 1);
    EXPECT_EQ(takeLog(), (Log{"fixed-7", "fixed-1", "g:began", "a2:began", "a:began", "a1:began", "b:began",
                              "b1:began", "c:began", "fixed+5"}));
}

// Both squares claim and swallow, so exactly one of them hears the touch. If the front one is out
// of reach, the witness behind it gets the touch instead, which shows that a skipped listener
// blocks nothing.
TEST_F(TouchTest, ListenersThatCannotBeReachedAreSkipped)
{
    struct Case {
        const char* name;
        std::function<void(Node* front, EventListener* listener)> setup;
        bool asked;
    };
    const Case cases[] = {
        {"reachable", [](Node*, EventListener*) {}, true},
        {"disabled", [](Node*, EventListener* l) { l->setEnabled(false); }, false},
        {"node paused", [](Node* n, EventListener*) { n->pause(); }, false},
        {"parent paused: the node itself runs", [](Node* n, EventListener*) { n->getParent()->pause(); },
         true},
        {"removed from the scene, listener kept",
         [](Node* n, EventListener*) {
             // Removal drops the parent's reference. The retain, paired with autorelease, keeps
             // the node alive until the pool is drained, so the listener still has a live node
             // that is merely outside the scene.
             n->retain();
             n->autorelease();
             n->removeFromParentAndCleanup(false);
         },
         false},
        {"in a scene that is not running",
         [](Node* n, EventListener*) {
             n->retain();
             n->autorelease();
             n->removeFromParentAndCleanup(false);
             Scene* other = Scene::create();
             other->addChild(n);
             other->onEnter();  // running, but not the Director's scene
             other->retain();
             other->autorelease();
         },
         false},
        {"invisible: visibility is the listener's business",
         [](Node* n, EventListener*) { n->setVisible(false); }, true},
        {"removed listener",
         [](Node*, EventListener* l) {
             Director::getInstance()->getEventDispatcher()->removeEventListener(l);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The holder has no listener of its own. It gives the front square a parent other than the
        // scene, which the paused-parent case needs, and its z of 1 places that square above the
        // witness.
        Node* holder = square(scene(), 1);
        watch(square(scene(), 0), "witness", true, true);
        Node* front = square(holder, 0);
        EventListener* listener = watch(front, "front", true, true);
        c.setup(front, listener);
        touch(Phase::BEGAN);
        // Ending the touch frees finger 0, so the next case does not start with a cancel.
        touch(Phase::ENDED);
        const Log expected =
            c.asked ? Log{"front:began", "front:ended"} : Log{"witness:began", "witness:ended"};
        EXPECT_EQ(takeLog(), expected);
        // Some cases detach the node without cleanup, so clearing the scene's children would not
        // reach their listeners; they are removed from the dispatcher directly.
        dispatcher()->removeAllEventListeners();
        scene()->removeAllChildren();
        step();  // drains what the cases autoreleased
    }
}

TEST_F(TouchTest, AClaimerPausedMidTouchHearsNoMoreAndLosesTheClaim)
{
    Node* node = square(scene());
    auto* listener = watch(node, "n", true, true);
    touch(Phase::BEGAN);
    node->pause();
    // The move and the end both arrive while the node is paused, so the log stays at the single
    // begin and the claim must be gone afterwards.
    touch(Phase::MOVED);
    touch(Phase::ENDED);
    EXPECT_EQ(takeLog(), (Log{"n:began"}));
    EXPECT_TRUE(listener->getClaimedTouches().empty());
    // Resuming makes the node reachable for a fresh touch, which is claimed and ended as usual.
    node->resume();
    touch(Phase::BEGAN);
    touch(Phase::ENDED);
    EXPECT_EQ(takeLog(), (Log{"n:began", "n:ended"}));
}

TEST_F(TouchTest, AListenerMayRemoveItselfAndItsNodeWhileCalled)
{
    Node* node = square(scene(), 1);
    watch(square(scene(), 0), "back", true, true);
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // The callback destroys its own registration and its node while the dispatcher is still inside
    // the call, then returns true. That claim still swallows the touch, so the back square is not
    // asked, and the later end finds no one to tell.
    listener->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("self:began");
        dispatcher()->removeEventListener(listener);
        node->removeFromParent();
        return true;
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
    touch(Phase::BEGAN);
    touch(Phase::ENDED);
    // A claim by a listener that is gone holds nothing back.
    EXPECT_EQ(takeLog(), (Log{"self:began"}));
    // The same spot again: with the front listener gone, the back square is now the first to be
    // asked.
    touch(Phase::BEGAN);
    EXPECT_EQ(takeLog(), (Log{"back:began"}));
}

TEST_F(TouchTest, QueuedInputWaitsForTheFrameAndIsDroppedWhileDispatchIsOff)
{
    watch(square(scene()), "n", true, true);
    dispatcher()->queueTouch(Phase::BEGAN, 0, Vec2(10, 10));
    dispatcher()->queueTouch(Phase::ENDED, 0, Vec2(10, 10));
    // Queueing alone must not call any listener; the step below runs the frame that delivers both
    // events in order.
    EXPECT_TRUE(log.empty());
    step();
    EXPECT_EQ(takeLog(), (Log{"n:began", "n:ended"}));

    director()->setInputEnabled(false);
    dispatcher()->queueTouch(Phase::BEGAN, 0, Vec2(10, 10));
    dispatcher()->queueTouch(Phase::ENDED, 0, Vec2(10, 10));
    step();
    EXPECT_TRUE(log.empty());
    director()->setInputEnabled(true);
    // A further frame after input is switched on again shows that the two events were discarded,
    // not held back.
    step();
    EXPECT_TRUE(log.empty()) << "input that came while dispatch was off is gone";
}

TEST_F(TouchTest, KeysReachListenersPressedAndReleasedWithTheBackKeyAsSix)
{
    std::vector<std::pair<std::string, int>> keys;
    auto listen = [&](Node* node, const std::string& name) {
        auto* listener = EventListenerKeyboard::create();
        listener->onKeyPressed = [&, name](KeyCode key, Event*) {
            keys.emplace_back(name + ":pressed", int(key));
        };
        listener->onKeyReleased = [&, name](KeyCode key, Event*) {
            keys.emplace_back(name + ":released", int(key));
        };
        dispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
    };
    Node* asleep = square(scene(), 1);
    listen(scene(), "scene");
    listen(asleep, "asleep");
    // A paused node's listener gets no keys, so "asleep" must not appear in the result.
    asleep->pause();

    // The host knows the back key only by its number.
    dispatcher()->dispatchKey(static_cast<KeyCode>(6), true);
    // The press went out at once and the release goes through the queue, so both routes are
    // covered and both must report the key as 6.
    dispatcher()->queueKey(KeyCode::KEY_BACK, false);
    step();
    const std::vector<std::pair<std::string, int>> expected = {{"scene:pressed", 6}, {"scene:released", 6}};
    EXPECT_EQ(keys, expected);
}

TEST_F(TouchTest, WhatAQueuedInputLetGoOfGoesBeforeTheNextInputWhileOlderObjectsWaitForTheFrame)
{
    // Each press opens a screen and closes it at once, as a burst of back presses does
    // to the quit question: none of them may wait for the end of the frame.
    prismo::test::ProbeScene::Log lives;
    // Created before any input is dispatched and never added to a scene, so the autorelease pool's
    // reference is what keeps it alive.
    prismo::test::ProbeScene::create(&lives, "before");
    int presses = 0;
    auto* listener = EventListenerKeyboard::create();
    listener->onKeyPressed = [&](KeyCode, Event*) {
        const std::string name = "press" + std::to_string(++presses);
        lives.push_back(name + ":made");
        Node* screen = prismo::test::ProbeScene::create(&lives, name);
        scene()->addChild(screen);
        // The screen enters, exits and is cleaned up within the callback, but it is not released
        // until the pool lets go of it.
        screen->removeFromParent();
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(listener, scene());
    for (int i = 0; i < 3; ++i) dispatcher()->queueKey(KeyCode::KEY_BACK, true);

    // Called without a frame step, so no end of frame can empty the pool: each "released" has to
    // come from the dispatcher's own draining after an input, ahead of the next "made".
    dispatcher()->dispatchQueued();
    EXPECT_EQ(lives,
              (Log{"press1:made", "press1:enter", "press1:exit", "press1:cleanup", "press1:released",
                   "press2:made", "press2:enter", "press2:exit", "press2:cleanup", "press2:released",
                   "press3:made", "press3:enter", "press3:exit", "press3:cleanup", "press3:released"}));
    lives.clear();
    // What was let go of before the input came waits for the frame's end, as before.
    AutoreleasePool::getInstance().clear();
    EXPECT_EQ(lives, (Log{"before:released"}));
}

}  // namespace
