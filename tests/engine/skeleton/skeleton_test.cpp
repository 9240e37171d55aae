/*
 * Checks how local bone values become positions in skeleton space, and which quads and bounds the
 * slots then give. Each test fills or loads a SkeletonData, builds a Skeleton from it, changes the
 * pose where needed and reads results through localToWorld, computeQuad or getBounds. Changed bone
 * values need updateWorldTransform before they show in those results. The data is declared before
 * the skeleton in every test, so it outlives it.
 */
#include "engine/skeleton/skeleton.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/skeleton/skeleton_test_support.h"

namespace {

using engine::Bone;
using engine::BoneData;
using engine::Rect;
using engine::Skeleton;
using engine::SkeletonData;
using engine::Vec2;

// The tolerance absorbs float rounding in the sines and cosines, which makes a quarter turn miss
// an exact 0 slightly.
void expectNear(const Vec2& actual, const Vec2& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

// A child bone's origin and axes in skeleton space, under a parent that is moved,
// turned and scaled.
struct WorldCase {
    const char* name;
    BoneData parent;
    BoneData child;
    Vec2 origin;  // where the child's origin lands
    Vec2 xAxis;   // where the child's (1, 0) points, from its origin
    Vec2 yAxis;
};

TEST(SkeletonTest, ChildWorldTransformFollowsParentRotationAndScale)
{
    // With the parent at (10, 20) turned 90 degrees, the child's (5, 0) becomes (0, 5) and lands
    // at (10, 25). Under a stretched parent the stretch follows the parent's axes: a child turned
    // 90 degrees keeps its x axis at (0, 1), and its y axis grows from (-1, 0) to (-2, 0).
    const WorldCase cases[] = {
        {"translated parent", {"p", -1, 10, 20, 0, 1, 1}, {"c", 0, 5, 0, 0, 1, 1}, {15, 20}, {1, 0}, {0, 1}},
        {"parent turned a quarter",
         {"p", -1, 10, 20, 90, 1, 1},
         {"c", 0, 5, 0, 0, 1, 1},
         {10, 25},
         {0, 1},
         {-1, 0}},
        {"parent scaled unevenly",
         {"p", -1, 0, 0, 0, 2, 3},
         {"c", 0, 4, 5, 0, 1, 1},
         {8, 15},
         {2, 0},
         {0, 3}},
        {"rotations add up", {"p", -1, 0, 0, 30, 1, 1}, {"c", 0, 0, 0, 60, 1, 1}, {0, 0}, {0, 1}, {-1, 0}},
        {"turned child under a stretched parent",
         {"p", -1, 0, 0, 0, 2, 1},
         {"c", 0, 0, 0, 90, 1, 1},
         {0, 0},
         {0, 1},
         {-2, 0}},
        {"turned and scaled parent, scaled child",
         {"p", -1, 0, 0, 90, 2, 1},
         {"c", 0, 5, 0, 0, 1, 3},
         {0, 10},
         {0, 2},
         {-3, 0}},
    };
    for (const WorldCase& c : cases) {
        SCOPED_TRACE(c.name);
        SkeletonData data;
        data.bones = {c.parent, c.child};
        Skeleton skeleton(data);
        skeleton.updateWorldTransform();
        const Bone& child = skeleton.getBones()[1];
        const Vec2 origin = child.localToWorld({0, 0});
        expectNear(origin, c.origin);
        // localToWorld gives points, so the origin is taken away to leave a direction whose length
        // carries the scale.
        expectNear(child.localToWorld({1, 0}) - origin, c.xAxis);
        expectNear(child.localToWorld({0, 1}) - origin, c.yAxis);
    }
}

TEST(SkeletonTest, PosedLocalValuesReachTheWorldOnlyThroughUpdate)
{
    SkeletonData data;
    data.bones = {{"root", -1, 0, 0, 0, 1, 1}, {"tip", 0, 10, 0, 0, 1, 1}};
    Skeleton skeleton(data);
    skeleton.findBone("root")->rotation = 90.f;
    // Still the setup position: building the skeleton has already computed the transforms, and
    // setting a rotation doesn't refresh them.
    expectNear(skeleton.findBone("tip")->localToWorld({}), {10, 0});
    skeleton.updateWorldTransform();
    expectNear(skeleton.findBone("tip")->localToWorld({}), {0, 10});
}

TEST(SkeletonTest, AttachmentQuadLeavesOutTheBorderTheAtlasCut)
{
    auto data = prismo::test::loadBoxes();
    ASSERT_TRUE(data);
    Skeleton skeleton(*data);
    // front: a 64 x 64 picture on the hand (at (100, 50), x axis doubled along world y);
    // the packed part is 24 x 28 of 32 x 32 at offset (4, 2): (-24, -28)..(24, 28) there.
    std::array<Vec2, 4> corners;
    ASSERT_TRUE(skeleton.computeQuad(*skeleton.findSlot("front"), corners));
    // The hand maps a local (x, y) to (100 - y, 50 + 2x), so (-24, -28) lands at (128, 2). Corners
    // come in the order bottom left, bottom right, top left, top right of the unturned picture.
    expectNear(corners[0], {128, 2});
    expectNear(corners[1], {128, 98});
    expectNear(corners[2], {72, 2});
    expectNear(corners[3], {72, 98});

    // The front quad starts at (72, 2), so the -16 edges come from the back slot: the bounds
    // enclose both.
    const Rect bounds = skeleton.getBounds();
    EXPECT_FLOAT_EQ(bounds.getMinX(), -16.f);
    EXPECT_FLOAT_EQ(bounds.getMinY(), -16.f);
    EXPECT_FLOAT_EQ(bounds.getMaxX(), 128.f);
    EXPECT_FLOAT_EQ(bounds.getMaxY(), 98.f);
}

TEST(SkeletonTest, AttachmentsSwitchByNameAndSetupPoseRestoresThem)
{
    auto data = prismo::test::loadBoxes();
    ASSERT_TRUE(data);
    Skeleton skeleton(*data);
    // The two refused calls below must leave b2 in place. The bounds check relies on it, expecting
    // about 88.69 where attachment b would give 72.
    EXPECT_TRUE(skeleton.setAttachment("front", "b2"));
    EXPECT_EQ(skeleton.findSlot("front")->attachment->name, "b2");
    EXPECT_FALSE(skeleton.setAttachment("front", "nothing"));
    EXPECT_FALSE(skeleton.setAttachment("nowhere", "b"));
    EXPECT_TRUE(skeleton.setAttachment("back", ""));
    EXPECT_EQ(skeleton.findSlot("back")->attachment, nullptr);

    // Only the front slot shows something now.
    EXPECT_FLOAT_EQ(skeleton.getBounds().getMinX(), 100.f - 8.f * std::sqrt(2.f));

    // Black and fully transparent differs from the setup colour in each channel, so the reset has
    // to restore the colour as well as the attachment.
    skeleton.findSlot("front")->color = engine::Color4F(0, 0, 0, 0);
    skeleton.setSlotsToSetupPose();
    EXPECT_EQ(skeleton.findSlot("front")->attachment->name, "b");
    EXPECT_EQ(skeleton.findSlot("back")->attachment->name, "a");
    EXPECT_NEAR(skeleton.findSlot("front")->color.a, 128.f / 255.f, 1e-6f);
}

TEST(SkeletonTest, NothingShownGivesEmptyBounds)
{
    SkeletonData data;
    data.bones = {{"root", -1, 0, 0, 0, 1, 1}};
    // There is a slot but no attachment for it, so no quad exists to enclose and the result must
    // be the default rectangle.
    data.slots = {{"s", 0, {}, "", {}}};
    Skeleton skeleton(data);
    EXPECT_EQ(skeleton.getBounds(), Rect());
}

}  // namespace
