#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener_touch.h"
#include "engine/input/touch.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "host/sdl_input.h"
#include "tests/support/gl_fixture.h"

namespace {

using engine::Color4B;

// The game's portrait picture, laid out for 90 x 160, in a window the player resized.
// SDL's offscreen surface keeps the size it was made with, so the surface is made at
// the window's new size and the game starts on a frame of the old one.
class WindowLetterboxTest : public prismo::test::GlFixture {
protected:
    void SetUp() override
    {
        GlFixture::SetUp();
        view()->setFrameSize(90.f, 160.f);
        view()->setDesignResolutionSize(90.f, 160.f, engine::ResolutionPolicy::SHOW_ALL);
        // Red over the whole design area, a green square in its top-left corner.
        scene()->addChild(prismo::test::plainRect(0.f, 0.f, 90.f, 160.f, engine::Color3B(255, 0, 0)));
        scene()->addChild(prismo::test::plainRect(0.f, 140.f, 20.f, 20.f, engine::Color3B(0, 255, 0)));
    }

    // What the window manager reports after the player dragged the window's edge.
    void resizeWindow(int width, int height)
    {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
        event.window.windowID = view()->getWindowId();
        event.window.data1 = width;
        event.window.data2 = height;
        input.handleEvent(event);
    }

    // A pixel of the window, from its top-left corner.
    Color4B windowPixel(int x, int y)
    {
        std::vector<std::uint8_t> rgba;
        int width = 0, height = 0;
        EXPECT_TRUE(view()->readPixels(rgba, width, height));
        const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                static_cast<std::size_t>(x)) * 4;
        return Color4B(rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]);
    }

    SdlInput input;
};

class WideWindowTest : public WindowLetterboxTest {
protected:
    engine::Size viewSize() const override { return engine::Size(300.f, 160.f); }
};

class TallWindowTest : public WindowLetterboxTest {
protected:
    engine::Size viewSize() const override { return engine::Size(180.f, 400.f); }
};

TEST_F(WideWindowTest, AWiderWindowShowsTheWholeGameBetweenBlackBars)
{
    resizeWindow(300, 160);
    ASSERT_EQ(view()->getFrameSize().width, 300.f);
    // The design size stays what it was; only its picture is placed anew.
    EXPECT_EQ(view()->getDesignResolutionSize().width, 90.f);
    EXPECT_EQ(view()->getViewPortRect().origin.x, 105.f);
    step();
    EXPECT_TRUE(prismo::test::colorNear(windowPixel(50, 80), Color4B(0, 0, 0, 255)));
    EXPECT_TRUE(prismo::test::colorNear(windowPixel(250, 80), Color4B(0, 0, 0, 255)));
    EXPECT_TRUE(prismo::test::colorNear(windowPixel(150, 80), Color4B(255, 0, 0, 255)));
    EXPECT_TRUE(prismo::test::colorNear(windowPixel(110, 5), Color4B(0, 255, 0, 255)));
}

TEST_F(TallWindowTest, ATallerWindowScalesThePictureAndCentresItVertically)
{
    resizeWindow(180, 400);
    // Twice the size: 180 x 320, with 40-pixel bars above and below.
    EXPECT_EQ(view()->getScaleX(), 2.f);
    step();
    EXPECT_TRUE(prismo::test::colorNear(windowPixel(90, 20), Color4B(0, 0, 0, 255)));
    EXPECT_TRUE(prismo::test::colorNear(windowPixel(90, 380), Color4B(0, 0, 0, 255)));
    EXPECT_TRUE(prismo::test::colorNear(windowPixel(20, 60), Color4B(0, 255, 0, 255)));
    EXPECT_TRUE(prismo::test::colorNear(windowPixel(60, 60), Color4B(255, 0, 0, 255)));
}

TEST_F(WideWindowTest, ATouchAtTheWindowsMiddleLandsAtTheGamesMiddle)
{
    resizeWindow(300, 160);
    std::vector<engine::Vec2> touched;
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](engine::Touch* touch, engine::Event*) {
        touched.push_back(touch->getLocation());
        return true;
    };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, scene());
    input.touchDown(SdlInput::kMouseTouchId, engine::Vec2(150.f, 80.f));
    step();
    ASSERT_EQ(touched.size(), 1u);
    EXPECT_FLOAT_EQ(touched[0].x, 45.f);
    EXPECT_FLOAT_EQ(touched[0].y, 80.f);
}

}  // namespace
