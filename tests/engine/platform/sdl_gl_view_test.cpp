/*
 * Opens real SDL windows with an OpenGL ES context, offscreen, and checks what the view reports,
 * what it reads back after a swap, and how it closes. Views come either straight from create() or
 * through the factory installed in the GLView base class. That factory and the autorelease pool
 * are shared by the process, so the fixture resets both after each test.
 */
#include "engine/platform/sdl_gl_view.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/autorelease_pool.h"
#include "engine/base/ref_ptr.h"

namespace {

using engine::SdlGLView;

class SdlGLViewTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // An empty factory undoes installFactory(), so later tests do not get SDL views by
        // accident.
        engine::GLView::setFactory({});
        engine::AutoreleasePool::getInstance().clear();
    }
};

TEST_F(SdlGLViewTest, OffscreenViewHasContextAndStencil)
{
    engine::RefPtr<SdlGLView> view = SdlGLView::create("probe", engine::Size(64.f, 32.f), true);
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->isOpenGLReady());
    EXPECT_TRUE(view->isHeadless());
    EXPECT_NE(view->getWindow(), nullptr);
    EXPECT_NE(view->getWindowId(), 0u);
    EXPECT_EQ(view->getFrameSize().width, 64.f);
    EXPECT_EQ(view->getFrameSize().height, 32.f);
    GLint stencilBits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    EXPECT_GE(stencilBits, 8);
    // glGetString returns null when no context is current, so this also shows that create() left
    // its context current.
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ASSERT_NE(version, nullptr);
    EXPECT_NE(std::string(version).find("OpenGL ES"), std::string::npos) << version;
}

// The top half red, the bottom half blue: the first row read back must be red.
void drawRedOverBlue(int width, int height)
{
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.f, 0.f, 1.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    // GL counts scissor rows from the bottom, so for a height of 6 the red covers rows 3 to 5, the
    // upper half.
    glScissor(0, height / 2, width, height - height / 2);
    glClearColor(1.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

TEST_F(SdlGLViewTest, ReadPixelsGivesTheLastFrameTopRowFirst)
{
    // The frame is read after the swap, so both ways of getting at it must give the same picture.
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "kept at the swap" : "back buffer");
        engine::RefPtr<SdlGLView> view = SdlGLView::create("probe", engine::Size(8.f, 6.f), true);
        ASSERT_TRUE(view);
        view->setKeepLastFrame(keep);
        drawRedOverBlue(8, 6);
        view->swapBuffers();
        std::vector<std::uint8_t> rgba;
        int width = 0, height = 0;
        ASSERT_TRUE(view->readPixels(rgba, width, height));
        ASSERT_EQ(width, 8);
        ASSERT_EQ(height, 6);
        ASSERT_EQ(rgba.size(), 8u * 6u * 4u);
        // Row 5 of 0 to 5, at 8 pixels of 4 bytes each: byte 160 starts the bottom row.
        const std::size_t lastRow = 5u * 8u * 4u;
        EXPECT_EQ(rgba[0], 255);
        EXPECT_EQ(rgba[2], 0);
        EXPECT_EQ(rgba[lastRow + 0], 0);
        EXPECT_EQ(rgba[lastRow + 2], 255);
        EXPECT_EQ(rgba[lastRow + 3], 255);
    }
}

TEST_F(SdlGLViewTest, FactoryMakesSdlViewsAndEndClosesThem)
{
    SdlGLView::installFactory(true);
    engine::RefPtr<engine::GLView> view =
        engine::GLView::createWithRect("made", engine::Rect(0.f, 0.f, 20.f, 30.f));
    auto* sdlView = dynamic_cast<SdlGLView*>(view.get());
    ASSERT_NE(sdlView, nullptr);
    EXPECT_EQ(sdlView->getFrameSize().height, 30.f);
    // The RefPtr still holds the object after end(), so it can be asked about its state, and
    // reading pixels fails instead of giving an old frame.
    sdlView->end();
    EXPECT_FALSE(sdlView->isOpenGLReady());
    EXPECT_EQ(sdlView->getWindowId(), 0u);
    std::vector<std::uint8_t> rgba;
    int width = 0, height = 0;
    EXPECT_FALSE(sdlView->readPixels(rgba, width, height));
}

TEST_F(SdlGLViewTest, EmptySizeIsRefused)
{
    // One zero side is enough for a refusal, even with a height of 10.
    EXPECT_EQ(SdlGLView::create("empty", engine::Size(0.f, 10.f), true), nullptr);
}

}  // namespace
