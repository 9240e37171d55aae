#pragma once

#include "engine/input/event_dispatcher.h"
#include "engine/platform/gl_view.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "tests/support/director_fixture.h"

namespace prismo::test {

// A 640 x 1136 headless screen (the size the toolkit's numbers are worked out for) with
// a running scene of its size, and fingers that go through the engine's touch dispatch
// at the start of the next frame, as a host's do.
class PhoneScreenFixture : public DirectorFixture {
protected:
    void SetUp() override
    {
        DirectorFixture::SetUp();
        director()->setOpenGLView(engine::GLView::createHeadless(engine::Size(640.f, 1136.f)));
        screen = engine::Scene::create();
        director()->replaceScene(screen);
        step();
    }

    using Phase = engine::EventDispatcher::TouchPhase;
    void finger(Phase phase, float x, float y, int id = 1)
    {
        director()->getEventDispatcher()->queueTouch(phase, id, engine::Vec2(x, y));
        step();
    }
    void down(float x, float y, int id = 1) { finger(Phase::BEGAN, x, y, id); }
    void move(float x, float y, int id = 1) { finger(Phase::MOVED, x, y, id); }
    void up(float x, float y, int id = 1) { finger(Phase::ENDED, x, y, id); }

    engine::Scene* screen = nullptr;
};

}  // namespace prismo::test
