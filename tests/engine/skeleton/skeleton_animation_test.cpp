/*
 * Checks SkeletonAnimation as a node in a running scene: what it draws, how large it says it is,
 * and how it plays, reports completions and copes with files that do not load. A recording backend
 * set on the director keeps the triangles of the last frame, so the tests step the scene and then
 * compare vertex positions and colours. Nodes from addBoxes borrow the fixture's data, which has
 * to outlive them, while nodes made from files hold their own.
 */
#include "engine/skeleton/skeleton_animation.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/render/null/null_backend.h"
#include "engine/scene/scene.h"
#include "engine/skeleton/skeleton.h"
#include "tests/engine/skeleton/skeleton_test_support.h"
#include "tests/support/director_fixture.h"
#include "tests/support/log_capture.h"

namespace {

using engine::Color4B;
using engine::SkeletonAnimation;
using engine::Vec2;
using engine::Vertex;

// Keeps the vertices of every draw of the last frame.
class RecordingBackend : public engine::NullBackend {
public:
    void beginFrame(const engine::FrameSetup& setup) override
    {
        NullBackend::beginFrame(setup);
        // Cleared when a frame begins, not when it ends, so a test can read the draws after step
        // returns, and a frame that draws nothing leaves the list empty.
        draws.clear();
    }
    void draw(const engine::DrawBatch& batch) override
    {
        NullBackend::draw(batch);
        std::vector<Vertex> vertices;
        // The batch only points to its vertices and indices, so they are copied during the call.
        // Following the indices gives six vertices a quad: the first slot is at 0 to 5, the second
        // at 6 to 11.
        for (std::size_t i = 0; i < batch.indexCount; ++i)
            vertices.push_back(batch.vertices[batch.indices[i]]);
        draws.push_back({batch.material, std::move(vertices)});
    }

    struct Draw {
        engine::Material material;
        // Three a triangle.
        std::vector<Vertex> vertices;
    };
    std::vector<Draw> draws;
};

class SkeletonAnimationTest : public prismo::test::DirectorFixture {
protected:
    void SetUp() override
    {
        DirectorFixture::SetUp();
        auto backend = std::make_unique<RecordingBackend>();
        // Taken before the move, which leaves backend empty. The director owns the recorder from
        // then on, so this pointer holds only while that backend stays set.
        recorder = backend.get();
        director()->setRenderBackend(std::move(backend));
        data = prismo::test::loadBoxes();
        ASSERT_TRUE(data);
    }
    void TearDown() override
    {
        // The director side comes down first, because nodes still in the scene refer to the data
        // without owning it.
        DirectorFixture::TearDown();
        data.reset();
    }

    SkeletonAnimation* addBoxes()
    {
        // Passes a bare pointer: the node does not keep the data alive.
        SkeletonAnimation* node = SkeletonAnimation::createWithData(data.get());
        scene()->addChild(node);
        return node;
    }

    RecordingBackend* recorder = nullptr;
    std::unique_ptr<engine::SkeletonData> data;
};

TEST_F(SkeletonAnimationTest, DrawsEverySlotInOrderInOneBatch)
{
    SkeletonAnimation* node = addBoxes();
    node->setPosition(200.f, 300.f);
    step();
    // Both pictures are on one page: one draw call of two quads.
    ASSERT_EQ(recorder->draws.size(), 1u);
    const auto& draw = recorder->draws[0];
    EXPECT_NE(draw.material.texture, 0u);
    ASSERT_EQ(draw.vertices.size(), 12u);
    // "back" first: the 32 x 32 picture around the origin, shifted by the node's position.
    EXPECT_EQ(draw.vertices[0].position, Vec2(184.f, 284.f));
    // The first vertex is the lower left corner, (200 - 16, 300 - 16). Its v is 1 because y goes
    // up on the screen while v goes down the page.
    EXPECT_EQ(draw.vertices[0].texCoord, Vec2(0.f, 1.f));
    // "front" second, at half alpha: its colour is premultiplied.
    EXPECT_EQ(draw.vertices[6].position, Vec2(328.f, 302.f));
    // White at alpha 0.5 is 255 x 0.5 = 127.5, rounded to 128, in the colour channels as well as
    // in alpha.
    EXPECT_EQ(draw.vertices[6].color, Color4B(128, 128, 128, 128));
}

TEST_F(SkeletonAnimationTest, NodeOpacityAndColourReachEverySlot)
{
    SkeletonAnimation* node = addBoxes();
    node->setOpacity(102);
    node->setColor(engine::Color3B(255, 0, 255));
    step();
    ASSERT_EQ(recorder->draws.size(), 1u);
    const auto& vertices = recorder->draws[0].vertices;
    // An opacity of 102 is 0.4 of 255. "back" is opaque and gets 102; "front" has its own alpha of
    // 0.5, so it gets 0.4 x 0.5 x 255 = 51. The node's colour takes green out of both.
    EXPECT_EQ(vertices[0].color, Color4B(102, 0, 102, 102));
    EXPECT_EQ(vertices[6].color, Color4B(51, 0, 51, 51));

    // At opacity 0 no draw call may be made at all, not even a transparent one.
    node->setOpacity(0);
    step();
    EXPECT_TRUE(recorder->draws.empty());
}

TEST_F(SkeletonAnimationTest, TransparentSlotsAndEmptySlotsDrawNothing)
{
    SkeletonAnimation* node = addBoxes();
    // One slot is hidden through its alpha, the other through its attachment. No track is playing,
    // so the step does not put these changes back to the setup pose.
    node->getSkeleton()->findSlot("front")->color.a = 0.f;
    node->getSkeleton()->setAttachment("back", "");
    step();
    EXPECT_TRUE(recorder->draws.empty());
}

TEST_F(SkeletonAnimationTest, BoundingBoxIsInTheNodesOwnSpace)
{
    SkeletonAnimation* node = addBoxes();
    // Scale and rotation are set first to show that the box leaves them out: 144 x 114 is the size
    // of the unscaled, upright skeleton.
    node->setScale(3.f);
    node->setRotation(30.f);
    const engine::Rect box = node->getBoundingBox();
    EXPECT_FLOAT_EQ(box.size.width, 144.f);
    EXPECT_FLOAT_EQ(box.size.height, 114.f);
    // The HUD's sizing: a width of 270 points whatever the skeleton's own size.
    node->setScale(270.f / box.size.width);
    // Turned back, since the span along x measured below equals the width only for an upright
    // picture.
    node->setRotation(0.f);
    step();
    // The starting values lie far outside what is drawn, so the first vertex replaces both.
    float minX = 1e9f, maxX = -1e9f;
    for (const Vertex& v : recorder->draws.at(0).vertices) {
        minX = std::min(minX, v.position.x);
        maxX = std::max(maxX, v.position.x);
    }
    EXPECT_NEAR(maxX - minX, 270.f, 1e-3f);
}

TEST_F(SkeletonAnimationTest, BoundingBoxFollowsThePose)
{
    SkeletonAnimation* node = addBoxes();
    const float setupMaxX = node->getBoundingBox().getMaxX();
    node->setAnimation(0, "short", false);
    step(30);
    // After 30 frames "short" is at its end, with the root and what hangs on it moved by 30.
    EXPECT_NEAR(node->getBoundingBox().getMaxX(), setupMaxX + 30.f, 1e-3f);
    node->clearTracks();
    // clearTracks leaves the last pose standing, so the setup pose has to be asked for as well.
    node->setToSetupPose();
    EXPECT_FLOAT_EQ(node->getBoundingBox().getMaxX(), setupMaxX);
}

TEST_F(SkeletonAnimationTest, PlaysWhileRunningAndTellsTheListener)
{
    SkeletonAnimation* node = addBoxes();
    int frame = 0;
    std::vector<int> completedOnFrame;
    node->setCompleteListener([&](const engine::TrackEntry&) { completedOnFrame.push_back(frame); });
    ASSERT_TRUE(node->setAnimation(0, "short", true));
    // The listener reads this counter by reference. It is set before each step, so it names the
    // frame that is running.
    for (frame = 1; frame <= 60; ++frame) step();
    EXPECT_EQ(completedOnFrame, (std::vector<int>{30, 60}));

    // A paused node stands still.
    node->pause();
    // The counter stands at 61 here. The 30 frames up to 90 would be exactly one more loop if the
    // node still played.
    for (; frame <= 90; ++frame) step();
    EXPECT_EQ(completedOnFrame.size(), 2u);
}

TEST_F(SkeletonAnimationTest, ListenerMayRemoveTheNode)
{
    SkeletonAnimation* node = addBoxes();
    bool told = false;
    // The listener removes the node whose update is calling it, so the node has to last until that
    // update has returned.
    node->setCompleteListener([&](const engine::TrackEntry&) {
        told = true;
        node->removeFromParent();
    });
    node->setAnimation(0, "short", false);
    // "short" completes on frame 30; the 31st frame shows that the scene runs on without the node.
    step(31);
    EXPECT_TRUE(told);
    EXPECT_EQ(scene()->getChildrenCount(), 0u);
}

TEST_F(SkeletonAnimationTest, NodesShareDataTheyDoNotOwn)
{
    SkeletonAnimation* first = addBoxes();
    SkeletonAnimation* second = addBoxes();
    first->setAnimation(0, "short", false);
    step(15);
    // Only the first node plays, so its root is at 15 while the second stays in the setup pose:
    // data is shared, poses are not.
    EXPECT_NE(first->getSkeleton()->findBone("root")->x, second->getSkeleton()->findBone("root")->x);
    first->removeFromParent();
    second->removeFromParent();
    step();
    // Still readable after both nodes went.
    EXPECT_NE(data->findAnimation("short"), nullptr);
}

TEST_F(SkeletonAnimationTest, NodeFromFilesOwnsItsData)
{
    SkeletonAnimation* node = SkeletonAnimation::createWithJsonFile(
        prismo::test::skeletonFixture("boxes.json"), prismo::test::skeletonFixture("boxes.atlas"));
    // A node is returned even when the files do not load, so isLoaded is what tells the two cases
    // apart, not the pointer.
    ASSERT_TRUE(node->isLoaded());
    scene()->addChild(node);
    EXPECT_TRUE(node->setAnimation(0, "move", false));
    step();
    EXPECT_EQ(recorder->draws.size(), 1u);
}

TEST_F(SkeletonAnimationTest, FilesThatDoNotLoadGiveANodeThatDrawsNothing)
{
    struct Case {
        const char* name;
        std::string skeleton;
        std::string atlas;
        // Picks createWithBinaryFile when true, whatever the file really holds.
        bool compact;
    };
    const Case cases[] = {
        {"missing atlas", prismo::test::skeletonFixture("boxes.json"), "/nonexistent/boxes.atlas", false},
        {"missing compact skeleton", "/nonexistent/boxes.skel", prismo::test::skeletonFixture("boxes.atlas"),
         true},
        {"JSON given to the compact reader", prismo::test::skeletonFixture("boxes.json"),
         prismo::test::skeletonFixture("boxes.atlas"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prismo::test::LogCapture log;
        SkeletonAnimation* node = c.compact ? SkeletonAnimation::createWithBinaryFile(c.skeleton, c.atlas)
                                            : SkeletonAnimation::createWithJsonFile(c.skeleton, c.atlas);
        ASSERT_NE(node, nullptr);
        // One failure gives one line, whichever of the two files is at fault.
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_FALSE(node->isLoaded());
        scene()->addChild(node);
        // On a node with no skeleton these calls must do nothing rather than fail, and
        // setAnimation below must say no.
        node->clearTracks();
        node->setToSetupPose();
        node->setTimeScale(0.9f);
        EXPECT_FALSE(node->setAnimation(0, "idle", true));
        EXPECT_EQ(node->getBoundingBox(), engine::Rect());
        step();
        EXPECT_TRUE(recorder->draws.empty());
        // Taken out again, so that the next case draws with only its own node in the scene.
        node->removeFromParent();
    }
}

TEST_F(SkeletonAnimationTest, UnknownAnimationLogsOneLineAndKeepsPlaying)
{
    SkeletonAnimation* node = addBoxes();
    node->setAnimation(0, "short", true);
    prismo::test::LogCapture log;
    EXPECT_FALSE(node->setAnimation(0, "nothing", false));
    EXPECT_EQ(log.lines().size(), 1u);
    // The refused call must not have replaced the entry already playing.
    EXPECT_EQ(node->getCurrent(0)->getAnimationName(), "short");
}

}  // namespace
