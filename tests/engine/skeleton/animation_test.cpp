/*
 * Checks how a pose is computed for a given time, with no track or clock involved. A curve turns
 * the share of time passed between two keys into a share of the change, a timeline finds the key
 * in force, and an animation applied at a time writes the result into a skeleton. The expected
 * poses combine the fixture's keys with its setup pose, so editing the fixture's "move" means
 * working them out again.
 */
#include "engine/skeleton/animation.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/skeleton/skeleton.h"
#include "tests/engine/skeleton/skeleton_test_support.h"

namespace {

using engine::Curve;
using engine::Skeleton;

TEST(CurveTest, SharesOfTheChange)
{
    struct Case {
        const char* name;
        Curve curve;
        // Share of the time between two keys: 0 at the first, 1 at the next.
        float t;
        float expected;
    };
    // For a Bézier, x(s) = 0.375 (cx1 + cx2) + 0.125 at s = 0.5, y likewise: the
    // expected values below come from that midpoint.
    const Case cases[] = {
        {"linear start", {}, 0.f, 0.f},
        {"linear middle", {}, 0.3f, 0.3f},
        {"linear end", {}, 1.f, 1.f},
        {"stepped holds", {Curve::Kind::Stepped}, 0.99f, 0.f},
        {"stepped at the next key", {Curve::Kind::Stepped}, 1.f, 1.f},
        {"Bezier as a straight line", {Curve::Kind::Bezier, 1.f / 3, 1.f / 3, 2.f / 3, 2.f / 3}, 0.7f, 0.7f},
        {"Bezier midpoint", {Curve::Kind::Bezier, 0.2f, 0.f, 0.6f, 1.f}, 0.425f, 0.5f},
        {"Bezier ease-in is slow at first", {Curve::Kind::Bezier, 0.6f, 0.f, 1.f, 1.f}, 0.725f, 0.5f},
        {"Bezier ends", {Curve::Kind::Bezier, 0.6f, 0.f, 1.f, 1.f}, 1.f, 1.f},
        {"outside the span is clamped", {}, 1.5f, 1.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The curve is given x and has to find the matching y. With control points (0.2, 0) and
        // (0.6, 1) the midpoint has x = 0.375 x 0.8 + 0.125 = 0.425 and y = 0.375 x 1 + 0.125 =
        // 0.5, which is the "Bezier midpoint" row.
        EXPECT_NEAR(c.curve.apply(c.t), c.expected, 1e-4f);
    }
}

// The fixture's "move" sampled at its keys and between them, one timeline kind a row.
TEST(AnimationTest, EachTimelineKindAtKeysAndBetween)
{
    auto data = prismo::test::loadBoxes();
    ASSERT_TRUE(data);
    const engine::Animation* move = data->findAnimation("move");
    ASSERT_NE(move, nullptr);
    EXPECT_FLOAT_EQ(move->getDuration(), 1.f);

    using Probe = std::function<float(Skeleton&)>;
    // A probe reads one number from a posed skeleton, so that angles, scales, colours and
    // attachments fit the same table.
    const Probe armRotation = [](Skeleton& s) { return s.findBone("arm")->rotation; };
    const Probe armX = [](Skeleton& s) { return s.findBone("arm")->x; };
    const Probe armY = [](Skeleton& s) { return s.findBone("arm")->y; };
    const Probe handScaleX = [](Skeleton& s) { return s.findBone("hand")->scaleX; };
    const Probe handScaleY = [](Skeleton& s) { return s.findBone("hand")->scaleY; };
    const Probe frontRed = [](Skeleton& s) { return s.findSlot("front")->color.r; };
    const Probe frontAlpha = [](Skeleton& s) { return s.findSlot("front")->color.a; };
    // 0: none, 1: "b", 2: "b2".
    const Probe frontAttachment = [](Skeleton& s) {
        const auto* a = s.findSlot("front")->attachment;
        // Any attachment other than "b" counts as 2, so the probe relies on the slot having just
        // these two.
        return a == nullptr ? 0.f : a->name == "b" ? 1.f : 2.f;
    };
    struct Case {
        const char* name;
        float time;
        Probe probe;
        float expected;
    };
    // Rotation keys are offsets from the setup angle of 90: halfway adds 45 for 135, the last key
    // adds 90 for 180. The stepped translation is probed at 0.49 and 0.5, on either side of its
    // second key, to show the jump from 100 to 110.
    const Case cases[] = {
        {"rotate adds to the setup angle at the first key", 0.f, armRotation, 90.f},
        {"rotate linear between keys", 0.5f, armRotation, 135.f},
        {"rotate at the last key", 1.f, armRotation, 180.f},
        {"translate stepped holds its first key", 0.49f, armX, 100.f},
        {"translate at its second key", 0.5f, armX, 110.f},
        {"translate y at its second key", 0.5f, armY, -20.f},
        {"scale Bezier midpoint multiplies the setup scale", 0.425f, handScaleX, 4.f},
        {"scale Bezier midpoint in y", 0.425f, handScaleY, 1.5f},
        {"scale at its last key", 1.f, handScaleX, 6.f},
        {"colour at its first key", 0.f, frontAlpha, 0.f},
        {"colour linear between keys", 0.5f, frontRed, 0.5f},
        {"colour alpha between keys", 0.25f, frontAlpha, 0.25f},
        {"attachment before its first key keeps the setup one", 0.2f, frontAttachment, 1.f},
        {"attachment at a key", 0.25f, frontAttachment, 2.f},
        {"attachment between keys steps", 0.6f, frontAttachment, 2.f},
        {"attachment cleared by a null key", 0.75f, frontAttachment, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from a new skeleton in the setup pose. The row before the first
        // attachment key would otherwise see what an earlier row had left in the slot.
        Skeleton skeleton(*data);
        move->apply(skeleton, c.time, false);
        EXPECT_NEAR(c.probe(skeleton), c.expected, 1e-3f);
    }
}

TEST(AnimationTest, LoopingWrapsWhileASinglePlayHoldsItsLastPose)
{
    auto data = prismo::test::loadBoxes();
    ASSERT_TRUE(data);
    const engine::Animation* move = data->findAnimation("move");
    Skeleton looping(*data), single(*data);
    // 1.5 s into an animation of 1 s: looping wraps to 0.5 s, where the arm is at 135 degrees,
    // while the single play stays at 1 s, at 180.
    move->apply(looping, 1.5f, true);
    move->apply(single, 1.5f, false);
    EXPECT_NEAR(looping.findBone("arm")->rotation, 135.f, 1e-3f);
    EXPECT_NEAR(single.findBone("arm")->rotation, 180.f, 1e-3f);
}

TEST(AnimationTest, KeyIndexAtFindsTheLastKeyNotLater)
{
    engine::Timeline timeline;
    // Only the times matter to the search; they are set in rising order.
    timeline.keys.resize(3);
    timeline.keys[0].time = 0.f;
    timeline.keys[1].time = 0.5f;
    timeline.keys[2].time = 1.f;
    // -1 says that no key has been reached yet, so a caller must test for it before indexing keys.
    EXPECT_EQ(timeline.keyIndexAt(-0.1f), -1);
    EXPECT_EQ(timeline.keyIndexAt(0.f), 0);
    EXPECT_EQ(timeline.keyIndexAt(0.49f), 0);
    // A key is in force from its own time on: 0.49 still gives the first key, 0.5 the second.
    EXPECT_EQ(timeline.keyIndexAt(0.5f), 1);
    // Past the end the last key stays in force.
    EXPECT_EQ(timeline.keyIndexAt(7.f), 2);
}

}  // namespace
