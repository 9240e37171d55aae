/*
 * Draws small scenes through the GLES2 backend and judges them by the pixels left on the screen,
 * by read-back of a render target, and by the frame statistics and log lines. A test hands a
 * callback to a probe node, and the callback runs when step() draws a frame, so commands are
 * queued in the order in which the callback adds them. Checks on pixels and counts therefore come
 * after step(). Tests about limits and shader sources call the backend directly and look at the
 * ids it returns, where 0 means refused.
 */
#include "engine/render/gles2/gles2_backend.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "tests/support/gl_fixture.h"
#include "tests/support/log_capture.h"

namespace {

using engine::Color4B;
using engine::Renderer;
using prismo::test::colorNear;

// A node whose drawing is whatever the test queues.
class ProbeNode : public engine::Node {
public:
    using DrawFn = std::function<void(Renderer&, const engine::AffineTransform&)>;
    // The node goes to the autorelease pool, so a test passes the result straight to addChild()
    // and has nothing to delete.
    static ProbeNode* create(DrawFn fn)
    {
        auto* node = new ProbeNode();
        node->fn_ = std::move(fn);
        node->autorelease();
        return node;
    }
    // Runs during step(), not when the node is made. The flags argument is ignored, and an empty
    // function would throw here.
    void draw(Renderer& renderer, const engine::AffineTransform& transform, std::uint32_t) override
    {
        fn_(renderer, transform);
    }

private:
    // Kept for the node's life and called again on later frames, so whatever it captures by
    // reference must outlive the last step().
    DrawFn fn_;
};

// The texture's v runs against y: the bottom corners get v = 1 and the top ones v = 0, so a
// picture stored top row first stands upright. For example (10, 20, 30, 40) gives a bottom left of
// (10, 20) and a top right of (40, 60).
engine::Quad rectQuad(float x, float y, float w, float h, Color4B color)
{
    engine::Quad q;
    q.bl = {{x, y}, color, {0.f, 1.f}};
    q.br = {{x + w, y}, color, {1.f, 1.f}};
    q.tl = {{x, y + h}, color, {0.f, 0.f}};
    q.tr = {{x + w, y + h}, color, {1.f, 0.f}};
    return q;
}

// Sets the program alone and leaves the blend at its default, so quads made with it share one
// material and need no texture.
engine::Material colorMaterial()
{
    engine::Material m;
    m.program = engine::program::kColor;
    return m;
}

class Gles2BackendTest : public prismo::test::GlFixture {};

TEST_F(Gles2BackendTest, ClearsBlackAndDrawsColourQuadsWhereTheyAre)
{
    scene()->addChild(ProbeNode::create([](Renderer& r, const engine::AffineTransform& t) {
        r.addQuad(rectQuad(10.f, 20.f, 30.f, 40.f, Color4B(255, 0, 0, 255)), t, colorMaterial());
    }));
    step();
    // The quad covers x from 10 to 40 and y from 20 to 60. Two points lie just inside opposite
    // corners and two just past the right and top edges, so a shifted, scaled or upside-down
    // picture fails at least one of them.
    EXPECT_TRUE(colorNear(pixelAt(5, 5), Color4B(0, 0, 0, 255)));
    EXPECT_TRUE(colorNear(pixelAt(11, 21), Color4B(255, 0, 0, 255)));
    EXPECT_TRUE(colorNear(pixelAt(38, 58), Color4B(255, 0, 0, 255)));
    EXPECT_TRUE(colorNear(pixelAt(41, 30), Color4B(0, 0, 0, 255)));
    EXPECT_TRUE(colorNear(pixelAt(20, 61), Color4B(0, 0, 0, 255)));
    // Clearing the screen is not counted as a draw call; the single quad is.
    EXPECT_EQ(director()->getRenderer()->getFrameStats().drawCalls, 1u);
}

TEST_F(Gles2BackendTest, ScissorKeepsDrawingInsideItsRectangle)
{
    scene()->addChild(ProbeNode::create([](Renderer& r, const engine::AffineTransform& t) {
        // The step is left at its default, which opens the scissor; the closing command has to set
        // End explicitly.
        engine::ScissorCommand begin;
        begin.rect = engine::Rect(0.f, 0.f, 64.f, 128.f);
        r.addScissor(begin);
        // The quad is 128 wide and the scissor 64, so its right half must be cut off.
        r.addQuad(rectQuad(0.f, 0.f, 128.f, 64.f, Color4B(0, 255, 0, 255)), t, colorMaterial());
        engine::ScissorCommand end;
        end.step = engine::ScissorCommand::Step::End;
        r.addScissor(end);
        r.addQuad(rectQuad(0.f, 64.f, 128.f, 64.f, Color4B(0, 0, 255, 255)), t, colorMaterial());
    }));
    step();
    // The first point is inside both quad and scissor. The second is in the quad but right of x =
    // 64, so it stays black. The third is also right of 64, but its quad was added after End and
    // shows in full.
    EXPECT_TRUE(colorNear(pixelAt(30, 30), Color4B(0, 255, 0, 255)));
    EXPECT_TRUE(colorNear(pixelAt(100, 30), Color4B(0, 0, 0, 255)));
    EXPECT_TRUE(colorNear(pixelAt(100, 100), Color4B(0, 0, 255, 255)));
}

// A stencil mask over the left half; the content covers everything.
void drawClipped(Renderer& r, const engine::AffineTransform& t, bool inverted)
{
    // The three stencil commands must come in this order: the default step opens the mask,
    // BeginContent ends it and starts the clipped drawing, and End lifts the clipping. What is
    // drawn between the first two shapes the mask.
    engine::StencilCommand mask;
    mask.inverted = inverted;
    r.addStencil(mask);
    r.addQuad(rectQuad(0.f, 0.f, 64.f, 128.f, Color4B(255, 255, 255, 255)), t, colorMaterial());
    // The later commands are copies of the first, so all three carry the same inverted flag.
    engine::StencilCommand content = mask;
    content.step = engine::StencilCommand::Step::BeginContent;
    r.addStencil(content);
    r.addQuad(rectQuad(0.f, 0.f, 128.f, 128.f, Color4B(255, 0, 0, 255)), t, colorMaterial());
    engine::StencilCommand end = mask;
    end.step = engine::StencilCommand::Step::End;
    r.addStencil(end);
    // After the clipper, drawing is whole again.
    r.addQuad(rectQuad(0.f, 120.f, 128.f, 8.f, Color4B(0, 0, 255, 255)), t, colorMaterial());
}

TEST_F(Gles2BackendTest, StencilClipsContentToTheMaskOrOutsideItWhenInverted)
{
    for (bool inverted : {false, true}) {
        SCOPED_TRACE(inverted ? "inverted" : "plain");
        // The probe of the previous round would otherwise still draw beneath the new one.
        scene()->removeAllChildren();
        scene()->addChild(ProbeNode::create(
            [inverted](Renderer& r, const engine::AffineTransform& t) { drawClipped(r, t, inverted); }));
        step();
        const Color4B red(255, 0, 0, 255), black(0, 0, 0, 255), blue(0, 0, 255, 255);
        // x = 20 lies under the mask and x = 100 beside it. Expecting black or red at both also
        // shows that the white mask quad itself leaves no colour on the screen.
        EXPECT_TRUE(colorNear(pixelAt(20, 50), inverted ? black : red));
        EXPECT_TRUE(colorNear(pixelAt(100, 50), inverted ? red : black));
        // The band from y = 120 up crosses both halves, so blue at both points shows that clipping
        // stopped at End, in either mode.
        EXPECT_TRUE(colorNear(pixelAt(20, 124), blue));
        EXPECT_TRUE(colorNear(pixelAt(100, 124), blue));
    }
}

TEST_F(Gles2BackendTest, RenderTargetHoldsWhatWasDrawnIntoItTopRowFirst)
{
    engine::RenderBackend& backend = director()->getRenderer()->getBackend();
    engine::TextureId texture = 0;
    // Gives back two ids: the target as the result and the texture behind it through the last
    // argument.
    const engine::RenderTargetId target = backend.createRenderTarget(16, 8, texture);
    ASSERT_NE(target, 0u);
    ASSERT_NE(texture, 0u);
    scene()->addChild(ProbeNode::create([target](Renderer& r, const engine::AffineTransform& t) {
        engine::RenderTargetCommand begin;
        begin.target = target;
        begin.pixelSize = engine::Size(16.f, 8.f);
        begin.pointSize = engine::Size(16.f, 8.f);
        r.addRenderTarget(begin);
        engine::ClearCommand clear;
        clear.color = engine::Color4F(0.f, 0.f, 1.f, 1.f);
        r.addClear(clear);
        // The top half, in the target's world (y up).
        r.addQuad(rectQuad(0.f, 4.f, 16.f, 4.f, Color4B(255, 0, 0, 255)), t, colorMaterial());
        // Copied from the opening command so that target and sizes match; the step alone differs.
        engine::RenderTargetCommand end = begin;
        end.step = engine::RenderTargetCommand::Step::End;
        r.addRenderTarget(end);
        // Back on the screen.
        r.addQuad(rectQuad(0.f, 0.f, 8.f, 8.f, Color4B(0, 255, 0, 255)), t, colorMaterial());
    }));
    step();
    std::vector<std::uint8_t> rgba;
    ASSERT_TRUE(backend.readPixels(target, 16, 8, rgba));
    ASSERT_EQ(rgba.size(), 16u * 8u * 4u);
    // Row 0 of the read-back is the top of the target, so the red quad drawn at y from 4 to 8
    // comes first in memory.
    EXPECT_EQ(rgba[0], 255);  // top-left red
    EXPECT_EQ(rgba[2], 0);
    // Row 7 is the last of 8, and a row takes 16 * 4 = 64 bytes, so its first pixel starts at byte
    // 448; adding 2 picks the blue channel.
    EXPECT_EQ(rgba[7u * 16u * 4u + 2], 255);  // bottom-left blue
    EXPECT_TRUE(colorNear(pixelAt(4, 4), Color4B(0, 255, 0, 255)));
    // Right of the green quad the screen is still black, so the blue clear stayed inside the
    // target.
    EXPECT_TRUE(colorNear(pixelAt(20, 4), Color4B(0, 0, 0, 255)));
    // Asking for more than the target's 16 pixels of width fails instead of returning a partly
    // filled buffer.
    EXPECT_FALSE(backend.readPixels(target, 32, 8, rgba));
    // Target and texture are released separately. Reading the deleted target must then fail.
    backend.deleteRenderTarget(target);
    backend.deleteTexture(texture);
    EXPECT_FALSE(backend.readPixels(target, 16, 8, rgba));
}

TEST_F(Gles2BackendTest, CustomCommandDrawsATriangleStripInOrderAndIsCounted)
{
    scene()->addChild(ProbeNode::create([](Renderer& r, const engine::AffineTransform& t) {
        r.addQuad(rectQuad(0.f, 0.f, 128.f, 128.f, Color4B(0, 0, 255, 255)), t, colorMaterial());
        engine::CustomCommand strip;
        // Moves the ribbon from x 0..20 to x 10..30; the checks at x = 5 and x = 40 rely on that.
        strip.transform = engine::AffineTransform::translation(10.f, 0.f);
        strip.func = [](Renderer& renderer, engine::RenderBackend&, const engine::AffineTransform& at) {
            // A ribbon 20 points wide from the bottom to the top, as a trail draws it.
            const Color4B green(0, 255, 0, 255);
            std::vector<engine::Vertex> ribbon;
            // Left and right points alternate at three heights, giving 6 vertices, which a strip
            // joins into 4 triangles.
            for (float y : {0.f, 64.f, 128.f}) {
                ribbon.push_back({at.apply({0.f, y}), green, {}});
                ribbon.push_back({at.apply({20.f, y}), green, {}});
            }
            engine::DrawBatch batch;
            // The batch points into the vector's memory, so the ribbon must stay alive and
            // unchanged until submit() returns.
            batch.vertices = ribbon.data();
            batch.vertexCount = ribbon.size();
            batch.primitive = engine::Primitive::TriangleStrip;
            batch.material = colorMaterial();
            renderer.submit(batch);
        };
        r.addCustom(strip);
    }));
    step();
    // Green over the full-screen blue quad shows that the custom command ran after the quad added
    // before it.
    EXPECT_TRUE(colorNear(pixelAt(20, 10), Color4B(0, 255, 0, 255)));
    EXPECT_TRUE(colorNear(pixelAt(20, 120), Color4B(0, 255, 0, 255)));
    EXPECT_TRUE(colorNear(pixelAt(5, 60), Color4B(0, 0, 255, 255)));
    EXPECT_TRUE(colorNear(pixelAt(40, 60), Color4B(0, 0, 255, 255)));
    const engine::RenderStats& stats = director()->getRenderer()->getFrameStats();
    // The quad and the strip cannot share a call, so there are two; the quad brings 4 vertices and
    // the ribbon 6.
    EXPECT_EQ(stats.drawCalls, 2u);
    EXPECT_EQ(stats.vertices, 4u + 6u);
}

TEST_F(Gles2BackendTest, TexturesAndTargetsBeyondTheDriversLimitAreRefusedWithALine)
{
    engine::RenderBackend& backend = director()->getRenderer()->getBackend();
    GLint driverMost = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &driverMost);
    const int most = backend.getMaxTextureSize();
    ASSERT_GE(most, 64);
    // The backend may set a lower limit than the driver's, but not a higher one.
    EXPECT_LE(most, driverMost);

    prismo::test::LogCapture log;
    // A side of exactly the limit is still accepted, and without a log line. The other side is 1
    // to keep the texture small.
    const engine::TextureId largest = backend.createTexture(most, 1, nullptr);
    EXPECT_NE(largest, 0u);
    backend.deleteTexture(largest);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(backend.createTexture(most + 1, 1, nullptr), 0u);
    // Starts at a value other than 0, so the check below proves that the refused call reset it.
    engine::TextureId colour = 7;
    EXPECT_EQ(backend.createRenderTarget(1, most + 1, colour), 0u);
    EXPECT_EQ(colour, 0u);
    // One line from the texture, too wide, and one from the target, too tall.
    EXPECT_EQ(log.count("its sides may be at most " + std::to_string(most)), 2);
}

TEST_F(Gles2BackendTest, BadProgramSourceIsRefusedWithOneLogLine)
{
    engine::RenderBackend& backend = director()->getRenderer()->getBackend();
    {
        prismo::test::LogCapture log;
        EXPECT_EQ(backend.createProgram("not glsl", "void main() {}"), 0u);
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.count("vertex shader does not compile"), 1);
    }
    // This program declares neither a colour nor a texture coordinate, so it must link and draw
    // without them.
    const engine::ProgramId good = backend.createProgram(
        "attribute vec2 a_position; uniform mat4 u_mvp; void main() { gl_Position = u_mvp * vec4(a_position, "
        "0.0, "
        "1.0); }",
        "void main() { gl_FragColor = vec4(1.0, 1.0, 0.0, 1.0); }");
    // Ids from kFirstCustom on are for programs made at run time, so a new one must not collide
    // with a built-in id such as kColor.
    ASSERT_GE(good, engine::program::kFirstCustom);
    engine::Material custom;
    custom.program = good;
    scene()->addChild(ProbeNode::create([custom](Renderer& r, const engine::AffineTransform& t) {
        r.addQuad(rectQuad(0.f, 0.f, 10.f, 10.f, Color4B(0, 0, 0, 255)), t, custom);
    }));
    step();
    // The quad's own colour and the backdrop are both black, so yellow can come from the custom
    // fragment shader alone.
    EXPECT_TRUE(colorNear(pixelAt(5, 5), Color4B(255, 255, 0, 255)));
}

}  // namespace

// The programs and blends are compiled one a frame over the first frames, each by a pixel
// drawn into a viewport of its own: the frames around them must draw as if nothing had
// happened, and a program and blend asked for before their turn draw at once.
TEST_F(Gles2BackendTest, CompilingAheadOverTheFirstFramesLeavesNoPixelBehind)
{
    // Captured by reference and read while step() draws, so it has to be set before the step of
    // the same frame.
    bool drawCorner = false;
    scene()->addChild(ProbeNode::create([&drawCorner](Renderer& r, const engine::AffineTransform& t) {
        engine::Material additive = colorMaterial();
        // Asked for from the very first frame. Added to black, the blue comes out unchanged.
        additive.blend = engine::BlendFunc::ADDITIVE;
        r.addQuad(rectQuad(60.f, 60.f, 8.f, 8.f, Color4B(0, 0, 255, 255)), t, additive);
        if (drawCorner) r.addQuad(rectQuad(0.f, 0.f, 4.f, 4.f, Color4B(0, 255, 0, 255)), t, colorMaterial());
    }));
    for (int frame = 1; frame <= 12; ++frame) {
        // The corner quad appears on even frames. On odd frames the corner must be black again,
        // which would show a stray pixel left there; on even ones the quad must be whole.
        drawCorner = frame % 2 == 0;
        step();
        SCOPED_TRACE(frame);
        EXPECT_TRUE(colorNear(pixelAt(0, 0), drawCorner ? Color4B(0, 255, 0, 255) : Color4B(0, 0, 0, 255)));
        // A leftover the size of one pixel would make the two neighbours differ.
        EXPECT_TRUE(colorNear(pixelAt(1, 1), pixelAt(0, 0)));
        EXPECT_TRUE(colorNear(pixelAt(64, 64), Color4B(0, 0, 255, 255)));
    }
}
