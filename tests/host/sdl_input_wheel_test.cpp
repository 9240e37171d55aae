#include <gtest/gtest.h>

#include "engine/render/texture2d.h"
#include "engine/scene/scene.h"
#include "game/ui/sp_scroll_view.h"
#include "host/sdl_input.h"
#include "tests/support/director_fixture.h"

namespace {

SDL_Event wheel(float notches, int x, int y, Uint32 direction = SDL_MOUSEWHEEL_NORMAL)
{
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.which = 0;
    event.wheel.y = static_cast<Sint32>(notches);
    event.wheel.preciseY = notches;
    event.wheel.direction = direction;
    event.wheel.mouseX = x;
    event.wheel.mouseY = y;
    return event;
}

SDL_Event mouse(Uint32 type, int x, int y)
{
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.x = x;
        event.motion.y = y;
    } else {
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = x;
        event.button.y = y;
    }
    return event;
}

// A 300 x 400 scroll view in the middle of the 540 x 960 screen, scrolled into the
// middle of 3000 points of content. Frame pixels count from the top-left corner.
class SdlInputWheelTest : public prismo::test::DirectorFixture {
protected:
    void SetUp() override
    {
        DirectorFixture::SetUp();
        view = SPScrollView::createWithSize(engine::Size(300.f, 400.f));
        view->setPosition(270.f, 480.f);
        view->setContainerSize(engine::Size(300.f, 3000.f));
        view->scrollToHeight(1000.f);
        scene()->addChild(view);
        step();
    }
    float settled()
    {
        step(240);
        return view->getContainer()->getPositionY();
    }

    SdlInput input;
    SPScrollView* view = nullptr;
};

TEST_F(SdlInputWheelTest, TheWheelOverAScrollViewGlidesItAsAFlickWould)
{
    struct Case {
        float notches;
        Uint32 direction;
        float moved;  // the content's travel: a notch is a tenth of the screen height
    };
    for (const Case c : {Case{-1.f, SDL_MOUSEWHEEL_NORMAL, 96.f}, Case{1.f, SDL_MOUSEWHEEL_NORMAL, -96.f},
                         Case{1.f, SDL_MOUSEWHEEL_FLIPPED, 96.f}, Case{-0.5f, SDL_MOUSEWHEEL_NORMAL, 48.f}}) {
        SCOPED_TRACE(c.notches);
        view->scrollToHeight(1000.f);
        input.handleEvent(wheel(c.notches, 270, 480, c.direction));
        EXPECT_NEAR(settled(), 1000.f + c.moved, 3.f);
    }
    // Away from the view the wheel does nothing.
    view->scrollToHeight(1000.f);
    input.handleEvent(wheel(-3.f, 20, 480));
    EXPECT_EQ(settled(), 1000.f);
}

TEST_F(SdlInputWheelTest, DraggingWithTheMouseScrollsAsAFingerDoes)
{
    input.handleEvent(mouse(SDL_MOUSEBUTTONDOWN, 270, 500));
    step();
    input.handleEvent(mouse(SDL_MOUSEMOTION, 270, 460));
    step();
    EXPECT_FLOAT_EQ(view->getContainer()->getPositionY(), 1040.f);
    // The finger rests before letting go: no glide.
    step(5);
    input.handleEvent(mouse(SDL_MOUSEBUTTONUP, 270, 460));
    EXPECT_FLOAT_EQ(settled(), 1040.f);
}

}  // namespace
