// The logo drawn for real through GLES2 on an offscreen surface.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/render/renderer.h"
#include "engine/scene/scene.h"
#include "engine/skeleton/skeleton_animation.h"
#include "tests/support/gl_fixture.h"

namespace {

using engine::Color4B;
using engine::Rect;
using engine::SkeletonAnimation;

const std::filesystem::path kSpine = std::filesystem::path(PRISMO_TEST_RESOURCES) / "spine";

class SkeletonRenderTest : public prismo::test::GlFixture {
protected:
    engine::Size viewSize() const override { return engine::Size(320.f, 160.f); }
};

TEST_F(SkeletonRenderTest, LogoIdlePoseDrawsInsideItsBoundingBoxInTheLetterColours)
{
    SkeletonAnimation* logo = SkeletonAnimation::createWithBinaryFile(
        (kSpine / "logo" / "logo.skel").string(), (kSpine / "logo" / "1" / "logo.atlas").string());
    ASSERT_TRUE(logo->isLoaded());
    // As the HUD sets it up: posed once, sized to a width, then idling.
    logo->clearTracks();
    logo->setToSetupPose();
    logo->setScale(240.f / logo->getBoundingBox().size.width);
    logo->setPosition(160.f, 80.f);
    logo->setTimeScale(0.9f);
    scene()->addChild(logo);
    ASSERT_TRUE(logo->setAnimation(0, "idle", true));
    step(40);  // mid-wave: some letters are lifted and turned

    // Every letter is on one page: one draw call.
    EXPECT_EQ(director()->getRenderer()->getFrameStats().drawCalls, 1u);

    const Rect box = logo->getNodeToWorldTransform().apply(logo->getBoundingBox());
    int inside = 0, outside = 0;
    for (int y = 0; y < 160; ++y) {
        for (int x = 0; x < 320; ++x) {
            const Color4B p = pixelAt(x, y);
            if (p.r == 0 && p.g == 0 && p.b == 0) continue;
            // Half a pixel of filtering may bleed past the box's edge.
            const bool in = x + 0.5f >= box.getMinX() - 1.f && x + 0.5f <= box.getMaxX() + 1.f &&
                            y + 0.5f >= box.getMinY() - 1.f && y + 0.5f <= box.getMaxY() + 1.f;
            (in ? inside : outside) += 1;
        }
    }
    EXPECT_EQ(outside, 0);
    // Strokes cover a good part of the box.
    EXPECT_GT(inside, static_cast<int>(box.size.width * box.size.height * 0.2f));

    // Each letter shows its level colour (white pictures tinted by their slots).
    const Color4B letters[] = {{254, 221, 50, 255}, {145, 229, 56, 255}, {56, 209, 174, 255},
                               {43, 149, 244, 255}, {133, 78, 251, 255}, {250, 48, 88, 255}};
    const auto near = [](const Color4B& a, const Color4B& b) {
        return std::abs(a.r - b.r) <= 6 && std::abs(a.g - b.g) <= 6 && std::abs(a.b - b.b) <= 6;
    };
    for (const Color4B& colour : letters) {
        bool found = false;
        for (int y = 0; y < 160 && !found; ++y)
            for (int x = 0; x < 320 && !found; ++x) found = near(pixelAt(x, y), colour);
        EXPECT_TRUE(found) << int(colour.r) << ", " << int(colour.g) << ", " << int(colour.b);
    }
}

TEST_F(SkeletonRenderTest, LogoFadesWithTheNodesOpacity)
{
    SkeletonAnimation* logo = SkeletonAnimation::createWithBinaryFile(
        (kSpine / "logo" / "logo.skel").string(), (kSpine / "logo" / "1" / "logo.atlas").string());
    ASSERT_TRUE(logo->isLoaded());
    logo->setScale(300.f / logo->getBoundingBox().size.width);
    logo->setPosition(160.f, 80.f);
    scene()->addChild(logo);
    const auto lit = [this]() {
        int count = 0;
        for (int y = 0; y < 160; ++y)
            for (int x = 0; x < 320; ++x) count += pixelAt(x, y) == Color4B(0, 0, 0, 255) ? 0 : 1;
        return count;
    };
    step();
    EXPECT_GT(lit(), 0);
    logo->setOpacity(0);
    step();
    EXPECT_EQ(lit(), 0);
}

}  // namespace
