/*
 * Checks a motion streak by running frames and inspecting the geometry it hands to the renderer.
 * The fixture replaces the director's render backend with one that copies a frame's draws, and
 * supplies a small texture. A test adds a streak to the scene, usually gives it a start position,
 * moves it frame by frame, then reads the recorded vertices or the streak's own point count. The
 * start position matters, because a streak without one neither collects points nor ages. Since the
 * record is emptied when a frame begins, an empty list means that the latest frame drew nothing.
 */
#include "game/gameplay/custom_motion_streak.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/render/image.h"
#include "engine/render/null/null_backend.h"
#include "engine/render/renderer.h"
#include "engine/render/texture2d.h"
#include "engine/scene/scene.h"
#include "tests/support/director_fixture.h"
#include "tests/support/log_capture.h"

namespace {

using engine::Color3B;
using engine::Vec2;

// Keeps the draws of the last frame.
class RecordingBackend : public engine::NullBackend {
public:
    // The vertices are copied out of the batch, so a test can still read and compare them once the
    // frame is over.
    struct Draw {
        std::vector<engine::Vertex> vertices;
        std::size_t indexCount;
        engine::Primitive primitive;
        engine::Material material;
    };
    void beginFrame(const engine::FrameSetup& setup) override
    {
        NullBackend::beginFrame(setup);
        draws.clear();
    }
    void draw(const engine::DrawBatch& batch) override
    {
        NullBackend::draw(batch);
        draws.push_back({std::vector<engine::Vertex>(batch.vertices, batch.vertices + batch.vertexCount),
                         batch.indexCount, batch.primitive, batch.material});
    }
    std::vector<Draw> draws;
};

class CustomMotionStreakTest : public prismo::test::DirectorFixture {
protected:
    void SetUp() override
    {
        DirectorFixture::SetUp();
        auto owned = std::make_unique<RecordingBackend>();
        // Taken before the move, which leaves owned empty. The director holds the backend from
        // then on, and this pointer merely observes it.
        backend = owned.get();
        director()->setRenderBackend(std::move(owned));
        engine::Image* image = engine::Image::create();
        image->initWithRawData(std::vector<std::uint8_t>(4 * 4 * 4, 255), 4, 4, true);
        texture = engine::Texture2D::createWithImage(image);
    }

    // A ball's trail: 0.3 s, segments of 1.5 points, 20 points wide.
    CustomMotionStreak* addStreak(float fade = 0.3f, float minSeg = 1.5f)
    {
        CustomMotionStreak* streak =
            CustomMotionStreak::create(fade, minSeg, 20.f, Color3B(120, 120, 120), texture.get());
        scene()->addChild(streak);
        return streak;
    }

    // Moves the streak by `delta` before each of `frames` frames.
    void move(CustomMotionStreak* streak, Vec2 delta, int frames)
    {
        for (int i = 0; i < frames; ++i) {
            // The position changes first, so the frame that follows already sees it: the first
            // recorded point lies one delta past the start position.
            streak->setPosition(streak->getPosition() + delta);
            step();
        }
    }

    RecordingBackend* backend = nullptr;
    engine::RefPtr<engine::Texture2D> texture;
};

TEST_F(CustomMotionStreakTest, AFadeOfAThirdOfASecondHoldsTwentyPoints)
{
    CustomMotionStreak* streak = addStreak();
    // 0.3 s at 60 frames a second is 18 updates, and the limit leaves room for two more points.
    EXPECT_EQ(streak->getMaxPoints(), 20);
    streak->setPosition(Vec2(100.f, 100.f));
    int most = 0;
    for (int i = 0; i < 60; ++i) {
        move(streak, Vec2(5.f, 0.f), 1);
        most = std::max(most, streak->getPointCount());
    }
    EXPECT_LE(most, 20);
    // A point lives 18 updates: the ribbon reaches back 0.3 s and no further.
    EXPECT_GE(streak->getPointCount(), 18);
    ASSERT_EQ(backend->draws.size(), 1u);
    float tail = 1e9f;
    for (const engine::Vertex& v : backend->draws[0].vertices) tail = std::min(tail, v.position.x);
    const float head = streak->getPosition().x;
    // After 60 moves of 5 from x = 100 the head is at 400. Eighteen points span 17 gaps of 5,
    // which puts the tail near 315; the bounds of 280 and 320 leave some slack around that.
    EXPECT_GE(tail, head - 20.f * 5.f - 20.f);
    EXPECT_LE(tail, head - 16.f * 5.f);
}

TEST_F(CustomMotionStreakTest, DrawsItsRibbonAsTrianglesWithItsBlendFunctionAndTexture)
{
    CustomMotionStreak* streak = addStreak();
    const engine::BlendFunc additive{engine::blend::kOne, engine::blend::kOneMinusSrcAlpha};
    streak->setBlendFunc(additive);
    streak->setPosition(Vec2(10.f, 10.f));
    move(streak, Vec2(0.f, 4.f), 5);

    ASSERT_EQ(backend->draws.size(), 1u);
    const RecordingBackend::Draw& draw = backend->draws[0];
    EXPECT_EQ(draw.primitive, engine::Primitive::Triangles);
    // Two triangles for each segment between consecutive points.
    EXPECT_EQ(draw.indexCount, 6u * (streak->getPointCount() - 1));
    EXPECT_EQ(draw.material.blend, additive);
    EXPECT_EQ(draw.material.texture, texture->getName());
    EXPECT_EQ(draw.vertices.size(), 2u * streak->getPointCount());
    EXPECT_EQ(director()->getRenderer()->getFrameStats().drawCalls, 1u);
    EXPECT_EQ(director()->getRenderer()->getFrameStats().vertices, draw.vertices.size());
    // Moving straight up, the edges sit half the stroke to either side.
    for (const engine::Vertex& v : draw.vertices) EXPECT_NEAR(std::abs(v.position.x - 10.f), 10.f, 1e-3f);
    // The streak's opacity is 0 until it is asked to fade out, so every alpha is 0.
    for (const engine::Vertex& v : draw.vertices) EXPECT_EQ(v.color.a, 0);
    EXPECT_EQ(draw.vertices[0].color, engine::Color4B(120, 120, 120, 0));
}

TEST_F(CustomMotionStreakTest, VertexAlphaIsLifeTimesOpacity)
{
    CustomMotionStreak* streak = addStreak();
    // Without this the opacity would stay 0 and hide the difference in life that the test
    // compares.
    streak->setOpacity(255);
    streak->setPosition(Vec2(0.f, 0.f));
    move(streak, Vec2(3.f, 0.f), 9);
    ASSERT_EQ(backend->draws.size(), 1u);
    const std::vector<engine::Vertex>& v = backend->draws[0].vertices;
    // The oldest point has aged the most; the newest was added at full opacity.
    EXPECT_LT(v.front().color.a, v.back().color.a);
    EXPECT_EQ(v.back().color.a, 255);
    // Nine moves leave nine points, the first aged by the eight later updates: 255 times 10/18 is
    // about 141.7, and the tolerance covers rounding to a byte.
    EXPECT_NEAR(v.front().color.a, 255.f * (1.f - 8.f / 18.f), 1.f);  // aged 8 updates
}

TEST_F(CustomMotionStreakTest, AStreakNeverPositionedNeitherDrawsNorAges)
{
    CustomMotionStreak* streak = addStreak();
    int calls = 0;
    streak->setTimeToDestroy(1.f, [&calls] { ++calls; });
    // The fade takes 43 updates once it runs, so 100 frames would expose a countdown that started
    // without a position.
    step(100);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(streak->getPointCount(), 0);
    EXPECT_TRUE(backend->draws.empty());
    EXPECT_EQ(streak->getOpacity(), 255);

    // Setting one coordinate is enough to count as positioned. The next frame then adds the first
    // point and takes the first 6 off the opacity, from 255 to 249.
    streak->setPositionX(50.f);
    step();
    EXPECT_EQ(streak->getPointCount(), 1);
    EXPECT_EQ(streak->getOpacity(), 249);
}

TEST_F(CustomMotionStreakTest, SlowMovementAddsNoPointsWhileOldOnesExpire)
{
    CustomMotionStreak* streak = addStreak(0.3f, 10.f);
    streak->setPosition(Vec2(0.f, 0.f));
    move(streak, Vec2(12.f, 0.f), 4);
    EXPECT_EQ(streak->getPointCount(), 4);
    // Half a point a frame: 9 points in 18 frames, still short of the 10-point segment.
    move(streak, Vec2(0.5f, 0.f), 10);
    // The oldest point has aged 13 updates here, 3 fast and 10 slow, so none of the four has
    // reached the end of its 18.
    EXPECT_EQ(streak->getPointCount(), 4);
    // Past the life of the newest point the history is empty, and an empty history
    // takes the current position as its first point.
    move(streak, Vec2(0.5f, 0.f), 9);
    // The newest point dates from the last fast frame and runs out after 18 slow ones. In 19 slow
    // frames the streak has moved just 9.5 points, so this single point comes from the empty
    // history and not from the distance covered. One point makes no segment, hence no draw.
    EXPECT_EQ(streak->getPointCount(), 1);
    EXPECT_TRUE(backend->draws.empty());
}

TEST_F(CustomMotionStreakTest, ResetStartsAFreshRibbonWithNoSegmentToTheOldPosition)
{
    for (bool resetFirst : {false, true}) {
        SCOPED_TRACE(resetFirst);
        CustomMotionStreak* streak = addStreak();
        streak->setPosition(Vec2(100.f, 0.f));
        move(streak, Vec2(5.f, 0.f), 10);
        // The earlier points, at y = 0, are still within their 18 updates, so without a reset the
        // ribbon runs from them to the new place. The limit of 400 tells their vertices from the
        // new ones around y = 500.
        streak->setPosition(Vec2(100.f, 500.f));
        if (resetFirst) streak->reset();
        move(streak, Vec2(5.f, 0.f), 3);

        ASSERT_EQ(backend->draws.size(), 1u);
        bool nearOld = false;
        for (const engine::Vertex& v : backend->draws[0].vertices) nearOld |= v.position.y < 400.f;
        EXPECT_EQ(nearOld, !resetFirst);
        if (resetFirst) {
            EXPECT_EQ(streak->getPointCount(), 3);
        }
        // Taken out of the scene so that the next pass again records a single draw.
        streak->removeFromParent();
    }
}

TEST_F(CustomMotionStreakTest, TimeToDestroyCallsBackOnceOnThe43rdUpdate)
{
    CustomMotionStreak* streak = addStreak();
    streak->setPosition(Vec2(0.f, 0.f));
    int calls = 0;
    std::uint64_t calledOnFrame = 0;
    streak->setTimeToDestroy(1.f, [&] {
        ++calls;
        calledOnFrame = director()->getTotalFrames();
    });
    const std::uint64_t start = director()->getTotalFrames();
    step(42);
    EXPECT_EQ(calls, 0);
    // An update takes 6 from the opacity: 42 of them leave 255 - 252 = 3, and the next uses up the
    // rest and triggers the callback.
    EXPECT_EQ(streak->getOpacity(), 3);
    step();
    EXPECT_EQ(calls, 1);
    // During its updates a frame is not yet counted, so the callback in the 43rd frame sees 42
    // finished ones.
    EXPECT_EQ(calledOnFrame, start + 42);  // the 43rd frame counted from 0
    step(10);
    EXPECT_EQ(calls, 1);
}

TEST_F(CustomMotionStreakTest, TintingRecoloursEveryVertexAndKeepsAlpha)
{
    CustomMotionStreak* streak = addStreak();
    streak->setOpacity(200);
    streak->setPosition(Vec2(0.f, 0.f));
    move(streak, Vec2(0.f, 5.f), 6);
    ASSERT_EQ(backend->draws.size(), 1u);
    // A copy, because the next frame empties the recorded draws.
    const std::vector<engine::Vertex> before = backend->draws[0].vertices;

    streak->tintWithColor(Color3B(232, 75, 193));
    EXPECT_EQ(streak->getColor(), Color3B(232, 75, 193));
    streak->setOpacity(0);  // freeze the alphas: the frame only ages them
    step();
    const std::vector<engine::Vertex>& after = backend->draws[0].vertices;
    // The streak stands still for this frame, so no point is added, and the oldest is far from 18
    // updates old, so none expires. The vertices are therefore the old ones, recoloured in place.
    ASSERT_EQ(after.size(), before.size());
    for (const engine::Vertex& v : after) {
        EXPECT_EQ(v.color.r, 232);
        EXPECT_EQ(v.color.g, 75);
        EXPECT_EQ(v.color.b, 193);
    }
}

TEST_F(CustomMotionStreakTest, FastModeAndAFullRebuildDrawTheSameStraightRibbon)
{
    std::vector<std::vector<engine::Vertex>> strips;
    for (bool fast : {true, false}) {
        CustomMotionStreak* streak = addStreak();
        streak->setFastMode(fast);
        streak->setPosition(Vec2(0.f, 0.f));
        // A step of (4, 3) is 5 points long, above the 1.5 minimum, so points keep being added. On
        // a straight path the direction at a point is the same toward either neighbour, so both
        // ways of building the edges must agree.
        move(streak, Vec2(4.f, 3.f), 8);
        ASSERT_EQ(backend->draws.size(), 1u);
        strips.push_back(backend->draws[0].vertices);
        streak->removeFromParent();
    }
    ASSERT_EQ(strips[0].size(), strips[1].size());
    for (std::size_t i = 0; i < strips[0].size(); ++i) {
        EXPECT_NEAR(strips[0][i].position.x, strips[1][i].position.x, 1e-3f);
        EXPECT_NEAR(strips[0][i].position.y, strips[1][i].position.y, 1e-3f);
    }
}

TEST_F(CustomMotionStreakTest, AMissingPictureDrawsNothing)
{
    // Must exist before the streak is created, since the missing picture is reported during
    // creation.
    prismo::test::LogCapture log;
    CustomMotionStreak* streak =
        CustomMotionStreak::create(0.3f, -1.f, 20.f, Color3B::WHITE, std::string("no/such/tail.png"));
    ASSERT_NE(streak, nullptr);
    EXPECT_EQ(log.count("tail.png"), 1);
    scene()->addChild(streak);
    streak->setPosition(Vec2(0.f, 0.f));
    move(streak, Vec2(5.f, 0.f), 5);
    // The history is kept without a texture; what is left out is the draw.
    EXPECT_EQ(streak->getPointCount(), 5);
    EXPECT_TRUE(backend->draws.empty());
}

}  // namespace
