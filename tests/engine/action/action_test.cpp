/*
 * Tests the action classes by running them on nodes in the fixture's scene, advancing whole frames
 * with step() and then reading the nodes. A table covers the values of many kinds of action at a
 * chosen frame. The tests after it cover what a single reading cannot show: the exact frame on
 * which an action ends, the order of callbacks, removal and stopping in the middle of a frame,
 * tags, nodes outside the scene, and reversed or cloned actions. Expected numbers follow from the
 * fixed step of 1/60 s, so 0.5 s is 30 frames.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/action/actions.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "tests/support/director_fixture.h"

namespace {

using namespace engine;
using prismo::test::DirectorFixture;

using ActionTest = DirectorFixture;

// A node with a percentage, as a progress bar has.
class Gauge : public Node, public ProgressTarget {
public:
    static Gauge* create()
    {
        auto* gauge = new Gauge();
        // The caller owns nothing; adding the gauge to the scene is what keeps it alive.
        gauge->autorelease();
        return gauge;
    }
    void setPercentage(float p) override { percentage_ = p; }
    float getPercentage() const override { return percentage_; }

private:
    // Starts away from zero so that ProgressTo must read the shown value: from 20 to 40, half way
    // is 30, where a start from 0 would give 20.
    float percentage_ = 20.f;
};

// This and the readers below share one signature, so a table row can name what it checks with a
// plain function pointer.
float posX(Node* n)
{
    return n->getPositionX();
}
float posY(Node* n)
{
    return n->getPositionY();
}
float scale(Node* n)
{
    return n->getScaleX();
}
float rotation(Node* n)
{
    return n->getRotation();
}
float opacity(Node* n)
{
    return n->getOpacity();
}
float red(Node* n)
{
    return n->getColor().r;
}
float visible(Node* n)
{
    // Turned into a number so that visibility can be compared like the other values.
    return n->isVisible() ? 1.f : 0.f;
}
float percentage(Node* n)
{
    // Works on a Gauge only, which is why the table test creates its nodes as Gauges.
    return dynamic_cast<Gauge*>(n)->getPercentage();
}
float running(Node* n)
{
    // Counts the node's own actions, not the parts inside a sequence or spawn; 0 means that the
    // action has finished and been taken off.
    return static_cast<float>(n->getNumberOfRunningActions());
}

// A distance of 100 makes the position read as eased progress in percent. With rate 2, EaseIn half
// way gives 0.5 squared, so x is 25; EaseOut a quarter of the way gives the root of 0.25, so x is
// 50.
ActionInterval* move100(float duration = 1.f)
{
    return MoveBy::create(duration, Vec2(100, 0));
}

// From the origin, half way along this cubic curve, both control points weigh 3/8 and the end
// point 1/8. That gives y = 37.5 + 37.5 = 75 and x = 37.5 + 12.5 = 50.
BezierConfig curve()
{
    BezierConfig c;
    c.controlPoint_1 = Vec2(0, 100);
    c.controlPoint_2 = Vec2(100, 100);
    c.endPosition = Vec2(100, 0);
    return c;
}

struct Case {
    std::string name;
    // A factory and not a finished action, so that an action is made only when its own case is
    // about to run it.
    std::function<Action*()> make;
    // Frame after which `read` is checked, under the fixed 1/60 s step.
    int frame;
    float (*read)(Node*);
    float expected;
    // Rows that pass 0 here demand the exact value, as for ends that must land on the target
    // without a rounding error.
    float tolerance = 1e-3f;
    // Runs before the action is started, so the action sees the prepared state as its starting
    // point.
    std::function<void(Node*)> setup = nullptr;
};

TEST_F(ActionTest, ValuesAtFramesUnderTheFixedStep)
{
    // A move of 60 over 30 frames reads 30 at frame 15 and 58 at frame 29. FadeTo over a full
    // second from 255 to 55 has covered half of the 200 at frame 30 and reads 155. FadeOut half
    // way is 127.5, which reads as 128. RotateTo 270 ends at -90, the same direction reached by
    // the shorter turn.
    const std::vector<Case> cases = {
        {"move to, half way", [] { return MoveTo::create(0.5f, Vec2(60, 30)); }, 15, posX, 30},
        {"move to, end", [] { return MoveTo::create(0.5f, Vec2(60, 30)); }, 30, posY, 30},
        {"move to, one frame short", [] { return MoveTo::create(0.5f, Vec2(60, 30)); }, 29, posX, 58},
        {"move to ends on the 30th frame", [] { return MoveTo::create(0.5f, Vec2(60, 30)); }, 30, running, 0},
        {"move to runs on the 29th", [] { return MoveTo::create(0.5f, Vec2(60, 30)); }, 29, running, 1},
        {"move by from a start", [] { return MoveBy::create(0.5f, Vec2(60, 0)); }, 30, posX, 70, 1e-3f,
         [](Node* n) { n->setPosition(10, 0); }},
        {"sequence, first part done",
         [] {
             // A part of 0.25 s takes 15 frames, so the first move has just arrived when it is
             // read.
             return Sequence::create(MoveBy::create(0.25f, Vec2(30, 0)), MoveBy::create(0.25f, Vec2(0, 30)),
                                     nullptr);
         },
         15, posX, 30},
        {"sequence, second part not begun",
         [] {
             // The wider tolerance allows for a sliver of time passing into the second part when
             // rounding puts the joint a little before frame 15.
             return Sequence::create(MoveBy::create(0.25f, Vec2(30, 0)), MoveBy::create(0.25f, Vec2(0, 30)),
                                     nullptr);
         },
         15, posY, 0, 0.01f},
        {"sequence, end",
         [] {
             // The second part takes the remaining 15 frames and must reach its full 30 on the
             // last of them.
             return Sequence::create(MoveBy::create(0.25f, Vec2(30, 0)), MoveBy::create(0.25f, Vec2(0, 30)),
                                     nullptr);
         },
         30, posY, 30},
        {"sequence ends with its last part",
         [] {
             // The final delay moves nothing, so only the count of running actions can show that
             // it ended on time.
             return Sequence::create(MoveBy::create(0.25f, Vec2(30, 0)), DelayTime::create(0.25f), nullptr);
         },
         30, running, 0},
        {"sequence from a vector",
         [] {
             // Three parts of 6 frames and 5 units: 15 after 18 frames.
             return Sequence::create(std::vector<FiniteTimeAction*>{MoveBy::create(0.1f, Vec2(5, 0)),
                                                                    MoveBy::create(0.1f, Vec2(5, 0)),
                                                                    MoveBy::create(0.1f, Vec2(5, 0))});
         },
         18, posX, 15},
        {"spawn, shorter part done",
         [] {
             // The turn is complete after 15 frames although the move beside it is only half done.
             return Spawn::create(MoveBy::create(0.5f, Vec2(60, 0)), RotateBy::create(0.25f, 90), nullptr);
         },
         15, rotation, 90},
        {"spawn, longer part",
         [] {
             // The end of the shorter turn at frame 15 must not cut the move short.
             return Spawn::create(MoveBy::create(0.5f, Vec2(60, 0)), RotateBy::create(0.25f, 90), nullptr);
         },
         30, posX, 60},
        {"spawn lasts as long as its longest part",
         [] {
             // The turn finished 14 frames earlier, yet the spawn still counts as one running
             // action until the move ends.
             return Spawn::create(MoveBy::create(0.5f, Vec2(60, 0)), RotateBy::create(0.25f, 90), nullptr);
         },
         29, running, 1},
        {"repeat, two of three", [] { return Repeat::create(MoveBy::create(0.25f, Vec2(10, 0)), 3); }, 30,
         posX, 20},
        {"repeat, all three", [] { return Repeat::create(MoveBy::create(0.25f, Vec2(10, 0)), 3); }, 45, posX,
         30},
        {"repeat ends after its last cycle",
         [] { return Repeat::create(MoveBy::create(0.25f, Vec2(10, 0)), 3); }, 45, running, 0},
        {"repeat forever, many cycles later",
         [] {
             // A cycle is 30 frames, so frame 600 closes the twentieth. Any drift from one cycle
             // to the next would have added up by then.
             return RepeatForever::create(Sequence::create(MoveBy::create(0.25f, Vec2(10, 0)),
                                                           MoveBy::create(0.25f, Vec2(-10, 0)), nullptr));
         },
         600, posX, 0},
        {"repeat forever, mid cycle",
         [] {
             // Frame 615 is 15 frames into the next cycle: the outward move is complete and the
             // way back has not begun.
             return RepeatForever::create(Sequence::create(MoveBy::create(0.25f, Vec2(10, 0)),
                                                           MoveBy::create(0.25f, Vec2(-10, 0)), nullptr));
         },
         615, posX, 10},
        {"repeat forever never ends", [] { return RepeatForever::create(move100(0.1f)); }, 600, running, 1},
        {"scale to", [] { return ScaleTo::create(0.5f, 3.f); }, 15, scale, 2},
        {"scale to lands exactly", [] { return ScaleTo::create(0.5f, 0.07f); }, 30, scale, 0.07f, 0.f,
         [](Node* n) { n->setScale(0.3f); }},
        {"scale by multiplies the start", [] { return ScaleBy::create(0.5f, 2.f); }, 30, scale, 3, 1e-3f,
         [](Node* n) { n->setScale(1.5f); }},
        {"rotate to goes the short way", [] { return RotateTo::create(0.5f, 270.f); }, 30, rotation, -90},
        {"rotate by", [] { return RotateBy::create(0.5f, 720.f); }, 15, rotation, 360},
        {"fade out, half way", [] { return FadeOut::create(0.5f); }, 15, opacity, 128},
        {"fade out, end", [] { return FadeOut::create(0.5f); }, 30, opacity, 0},
        {"fade in", [] { return FadeIn::create(0.5f); }, 30, opacity, 255, 0.f,
         [](Node* n) { n->setOpacity(0); }},
        {"fade to", [] { return FadeTo::create(1.f, 55); }, 30, opacity, 155},
        {"tint to", [] { return TintTo::create(0.5f, 0, 0, 0); }, 15, red, 128},
        {"tint by", [] { return TintBy::create(0.5f, -100, 0, 0); }, 30, red, 155},
        {"hide after a delay",
         [] { return Sequence::create(DelayTime::create(0.1f), Hide::create(), nullptr); }, 6, visible, 0},
        {"not yet hidden", [] { return Sequence::create(DelayTime::create(0.1f), Hide::create(), nullptr); },
         5, visible, 1},
        {"show", [] { return Show::create(); }, 1, visible, 1, 0.f, [](Node* n) { n->setVisible(false); }},
        {"place", [] { return Place::create(Vec2(7, 8)); }, 1, posY, 8},
        {"ease in", [] { return EaseIn::create(move100(), 2.f); }, 30, posX, 25},
        {"ease out", [] { return EaseOut::create(move100(), 2.f); }, 15, posX, 50},
        {"ease in-out, first half", [] { return EaseInOut::create(move100(), 2.f); }, 15, posX, 12.5f},
        {"ease in-out, second half", [] { return EaseInOut::create(move100(), 2.f); }, 45, posX, 87.5f},
        {"ease in-out, end", [] { return EaseInOut::create(move100(), 3.f); }, 60, posX, 100, 0.f},
        {"elastic out overshoots", [] { return EaseElasticOut::create(move100(), 0.3f); }, 6, posX, 125},
        {"elastic out, end exact", [] { return EaseElasticOut::create(move100(), 0.3f); }, 60, posX, 100,
         0.f},
        {"elastic in swings back", [] { return EaseElasticIn::create(move100(), 0.3f); }, 54, posX, -25},
        {"elastic in, end exact", [] { return EaseElasticIn::create(move100(), 0.3f); }, 60, posX, 100, 0.f},
        {"elastic out, no period: the usual wave", [] { return EaseElasticOut::create(move100(), 0.f); }, 6,
         posX, 125},
        {"elastic in, no period: the usual wave", [] { return EaseElasticIn::create(move100(), 0.f); }, 54,
         posX, -25},
        {"elastic in-out, middle", [] { return EaseElasticInOut::create(move100(), 0.3f); }, 30, posX, 50},
        {"elastic in-out, end exact", [] { return EaseElasticInOut::create(move100(), 0.3f); }, 60, posX, 100,
         0.f},
        {"eased sequence ends exactly",
         [] {
             // The elastic curve goes past 1 before it settles, so the sequence inside is driven
             // beyond its end and back again. It must still finish at exactly 100.
             return EaseElasticOut::create(Sequence::create(MoveBy::create(0.5f, Vec2(50, 0)),
                                                            MoveBy::create(0.5f, Vec2(50, 0)), nullptr));
         },
         60, posX, 100, 0.f},
        {"bezier to, middle of the curve", [] { return BezierTo::create(0.5f, curve()); }, 15, posY, 75},
        {"bezier to, middle x", [] { return BezierTo::create(0.5f, curve()); }, 15, posX, 50},
        {"bezier to, end point", [] { return BezierTo::create(0.5f, curve()); }, 30, posX, 100, 0.f},
        {"bezier to from elsewhere ends at the point", [] { return BezierTo::create(0.5f, curve()); }, 30,
         posY, 0, 0.f, [](Node* n) { n->setPosition(-40, 300); }},
        {"bezier by is relative", [] { return BezierBy::create(0.5f, curve()); }, 30, posX, 110, 0.f,
         [](Node* n) { n->setPosition(10, 10); }},
        {"moves in a spawn add up",
         [] {
             // Both moves act on the same frames and each adds only its own change. If MoveTo
             // wrote its absolute position instead, the 30 from MoveBy would be lost.
             return Spawn::create(MoveBy::create(0.5f, Vec2(30, 0)), MoveTo::create(0.5f, Vec2(0, 40)),
                                  nullptr);
         },
         30, posX, 30},
        {"moves in a spawn add up, other axis",
         [] {
             // The same pair on y, where only MoveTo contributes: from 0 to 40.
             return Spawn::create(MoveBy::create(0.5f, Vec2(30, 0)), MoveTo::create(0.5f, Vec2(0, 40)),
                                  nullptr);
         },
         30, posY, 40},
        {"a bezier and a move in a spawn add up",
         [] {
             // The curve ends at y 0, so the 5 that remains comes from the straight move alone.
             return Spawn::create(BezierBy::create(0.5f, curve()), MoveBy::create(0.5f, Vec2(0, 5)), nullptr);
         },
         30, posY, 5},
        {"speed doubles", [] { return Speed::create(MoveBy::create(1.f, Vec2(60, 0)), 2.f); }, 30, posX, 60},
        {"speed ends with its action", [] { return Speed::create(MoveBy::create(1.f, Vec2(60, 0)), 2.f); },
         30, running, 0},
        {"progress from-to", [] { return ProgressFromTo::create(0.5f, 0.f, 100.f); }, 15, percentage, 50},
        {"progress to, from the shown value", [] { return ProgressTo::create(0.5f, 40.f); }, 15, percentage,
         30},
        {"progress to, end", [] { return ProgressTo::create(0.5f, 40.f); }, 30, percentage, 40, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Gauge* node = Gauge::create();
        // The node has to be in the scene before the frames run, since actions outside it do not
        // advance.
        scene()->addChild(node);
        if (c.setup) c.setup(node);
        node->runAction(c.make());
        step(c.frame);
        EXPECT_NEAR(c.read(node), c.expected, c.tolerance);
        // Takes the node and its action away before the next case; a RepeatForever would otherwise
        // go on running through the rest of the table.
        node->removeFromParent();
    }
}

TEST_F(ActionTest, AMoveKeepsWhatElseMovedTheNodeMeanwhile)
{
    Node* node = Node::create();
    scene()->addChild(node);
    node->runAction(MoveBy::create(0.5f, Vec2(60, 0)));
    step(15);
    // The move adds its progress frame by frame. If it set the position from its remembered start,
    // the 7 added here would be gone after the next frame.
    node->setPosition(node->getPosition() + Vec2(0, 7));  // a drag, a push
    step(15);
    EXPECT_NEAR(node->getPositionX(), 60.f, 1e-3f);
    EXPECT_NEAR(node->getPositionY(), 7.f, 1e-3f);
}

TEST_F(ActionTest, DurationsEndOnTheirFrame)
{
    // Values such as 0.1, 0.7 and one third have no exact float form, and a sum of 1/60 steps can
    // land just short of them. The action must still end on the rounded frame, 42 for 0.7 s, and
    // not one later.
    const struct {
        float seconds;
        int lastFrame;
    } cases[] = {{0.5f, 30}, {1.f / 3.f, 20}, {0.1f, 6}, {0.25f, 15}, {2.f, 120}, {0.7f, 42}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        Node* node = Node::create();
        scene()->addChild(node);
        node->runAction(DelayTime::create(c.seconds));
        // Stops one frame early, so that the two checks pin the end to a single frame from both
        // sides.
        step(c.lastFrame - 1);
        EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
        step();
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        node->removeFromParent();
    }
}

TEST_F(ActionTest, CallbacksRunOnceAndInOrder)
{
    std::vector<std::string> calls;
    Node* node = Node::create();
    scene()->addChild(node);
    // Callbacks take no time: "a" runs on the first frame, and "b" and "c" run together on frame
    // 30, when the delay ends.
    node->runAction(Sequence::create(CallFunc::create([&] { calls.push_back("a"); }), DelayTime::create(0.5f),
                                     CallFunc::create([&] { calls.push_back("b"); }),
                                     CallFunc::create([&] { calls.push_back("c"); }), nullptr));
    step(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
    step(29);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c"}));
    // Another half second shows that a finished sequence does not call again.
    step(30);
    EXPECT_EQ(calls.size(), 3u);

    int repeated = 0;
    node->runAction(Repeat::create(CallFunc::create([&] { ++repeated; }), 4));
    // Four calls within three frames mean that an instant action may repeat more than once in a
    // frame. The count must also stop at 4.
    step(3);
    EXPECT_EQ(repeated, 4);

    int cycles = 0;
    node->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.25f), CallFunc::create([&] { ++cycles; }), nullptr)));
    // A cycle of 0.25 s fits four times into 60 frames, with the fourth callback falling on the
    // last one.
    step(60);
    EXPECT_EQ(cycles, 4);
}

TEST_F(ActionTest, RemoveSelfRemovesWithCleanup)
{
    Node* node = Node::create();
    scene()->addChild(node);
    // Keeps the node alive after its removal so that it can still be examined; release() at the
    // end gives this reference back.
    node->retain();
    int ticks = 0;
    node->schedule([&](float) { ++ticks; }, "tick");
    bool after = false;
    // Lasts 300 frames, so it is still under way at the removal. A count of zero afterwards shows
    // that the removal stopped it.
    node->runAction(MoveBy::create(5.f, Vec2(100, 0)));
    node->runAction(Sequence::create(DelayTime::create(0.5f), RemoveSelf::create(),
                                     CallFunc::create([&] { after = true; }), nullptr));
    // One frame short of the half-second delay: the node must still be in place.
    step(29);
    EXPECT_EQ(node->getParent(), scene());
    step();
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(node->isScheduled("tick"));
    const int ticksAtRemoval = ticks;
    // A timer that had survived the removal would raise the count during these frames.
    step(5);
    EXPECT_EQ(ticks, ticksAtRemoval);
    // Shows that neither the action system nor the scheduler holds on to a removed node.
    EXPECT_EQ(node->getReferenceCount(), 1u) << "only our reference is left";
    EXPECT_FALSE(after) << "the sequence stopped with its node";
    node->release();
}

TEST_F(ActionTest, RemoveSelfMayDestroyTheNodeItRunsOn)
{
    // Nobody else holds the node: the removal frees it while its action runs.
    Node* node = Node::create();
    scene()->addChild(node);
    node->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(), nullptr));
    // The removal comes on frame 6. The four frames after it would bring out a leftover use of the
    // freed node.
    step(10);
    // The scene is asked because `node` may no longer be used at this point.
    EXPECT_EQ(scene()->getChildrenCount(), 0u);
}

TEST_F(ActionTest, TagsFindAndStopActions)
{
    Node* node = Node::create();
    scene()->addChild(node);
    Action* a = MoveBy::create(1.f, Vec2(10, 0));
    a->setTag(5);
    Action* b = RotateBy::create(1.f, 90);
    // Shares its tag with the first action, which separates stopping one match from stopping them
    // all.
    b->setTag(5);
    Action* c = ScaleTo::create(1.f, 2);
    c->setTag(6);
    node->runAction(a);
    node->runAction(b);
    node->runAction(c);
    EXPECT_EQ(node->getNumberOfRunningActions(), 3u);
    // With two matches, the action that was added first is returned.
    EXPECT_EQ(node->getActionByTag(5), a);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    // Stops the first match only, so the second is found under the same tag afterwards.
    node->stopActionByTag(5);
    EXPECT_EQ(node->getActionByTag(5), b);
    node->stopAllActionsByTag(5);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    node->stopAction(c);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    node->runAction(MoveBy::create(1.f, Vec2(10, 0)));
    node->runAction(MoveBy::create(1.f, Vec2(0, 10)));
    // Called before a frame has passed, so neither move may have any effect, even after the full
    // second in which both would have finished.
    node->stopAllActions();
    step(60);
    EXPECT_EQ(node->getPosition(), Vec2(0, 0));
}

TEST_F(ActionTest, ActionsMayStopThemselvesAndOthersWhileRunning)
{
    Node* node = Node::create();
    Node* other = Node::create();
    scene()->addChild(node);
    scene()->addChild(other);
    Action* forever = RepeatForever::create(RotateBy::create(1.f, 360));
    forever->setTag(9);
    other->runAction(forever);
    // The callback runs while the actions are being stepped. It stops those of another node, then
    // its own sequence, and adds a new one, so the lists being worked on change underneath.
    node->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] {
                                         other->stopAllActions();
                                         node->stopAllActions();
                                         node->runAction(MoveBy::create(0.1f, Vec2(6, 0)));
                                     }),
                                     nullptr));
    step(6);
    EXPECT_EQ(other->getNumberOfRunningActions(), 0u);
    // The one action left is the new move: stopping the sequence from inside must not take its
    // replacement along.
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    // The replacement lasts 0.1 s, so these six frames complete it.
    step(6);
    EXPECT_NEAR(node->getPositionX(), 6.f, 1e-4f);
}

TEST_F(ActionTest, ActionsOnANodeOutsideTheSceneWaitUntilItEnters)
{
    Node* node = Node::create();
    node->runAction(MoveBy::create(0.5f, Vec2(30, 0)));
    step(10);
    EXPECT_EQ(node->getPositionX(), 0.f);
    scene()->addChild(node);
    // Ten of the move's 30 frames give a third of 30, which is 10. Had the time outside the scene
    // counted, the position would be 20.
    step(10);
    EXPECT_NEAR(node->getPositionX(), 10.f, 1e-3f);
}

TEST_F(ActionTest, ReversedAndClonedActions)
{
    Node* node = Node::create();
    scene()->addChild(node);
    ActionInterval* there = MoveBy::create(0.25f, Vec2(40, 20));
    // reverse() and clone() give separate actions, so the three parts run one after another from a
    // single definition.
    node->runAction(Sequence::create(there, there->reverse(), there->clone(), nullptr));
    // Out and back take 15 frames each and cancel out.
    step(30);
    EXPECT_NEAR(node->getPositionX(), 0.f, 1e-3f);
    // The clone then repeats the way out, which shows that it kept both the distance and the
    // duration.
    step(15);
    EXPECT_NEAR(node->getPositionX(), 40.f, 1e-3f);
    EXPECT_NEAR(node->getPositionY(), 20.f, 1e-3f);

    node->setScale(1.f);
    ActionInterval* grow = ScaleBy::create(0.1f, 4.f);
    // The reverse of growing by a factor of 4 is shrinking by the same factor, so 1 goes to 4 and
    // back to 1 after 12 frames.
    node->runAction(Sequence::create(grow, grow->reverse(), nullptr));
    step(12);
    EXPECT_NEAR(node->getScale(), 1.f, 1e-4f);
}

TEST_F(ActionTest, EaseCurvesHitTheirEnds)
{
    // The last entry has a period of 0, which would divide by zero if it were used as it is.
    const std::function<float(float)> curves[] = {
        [](float t) { return tween::easeIn(t, 3.f); },
        [](float t) { return tween::easeOut(t, 3.f); },
        [](float t) { return tween::easeInOut(t, 3.f); },
        [](float t) { return tween::elasticEaseIn(t, 0.3f); },
        [](float t) { return tween::elasticEaseOut(t, 0.3f); },
        [](float t) { return tween::elasticEaseInOut(t, 0.3f); },
        [](float t) { return tween::elasticEaseInOut(t, 0.f); },
    };
    for (const auto& f : curves) {
        // Compared exactly, because the table's cases with zero tolerance depend on it. The plain
        // elastic formula leaves a remainder of up to about 0.001 at its ends, so those need exact
        // values of their own.
        EXPECT_EQ(f(0.f), 0.f);
        EXPECT_EQ(f(1.f), 1.f);
    }
}

}  // namespace
