/*
 * Sets up and takes down the shared Director around each test, and moves it forward by hand in
 * equal steps, so results do not depend on the clock.
 */
#include "tests/support/director_fixture.h"

#include "engine/base/random.h"
#include "engine/platform/gl_view.h"
#include "engine/scene/scene.h"

namespace prismo::test {

void DirectorFixture::SetUp()
{
    director()->reset();
    engine::random::seed(1);
    director()->setOpenGLView(engine::GLView::createHeadless(kViewSize));
    scene_ = engine::Scene::create();
    director()->runWithScene(scene_);
}

void DirectorFixture::TearDown()
{
    // The scene pointer is not an owning one, so it is cleared once the reset is done.
    director()->reset();
    scene_ = nullptr;
}

void DirectorFixture::step(int frames)
{
    for (int i = 0; i < frames; ++i) director()->mainLoop(engine::Director::kFixedStep);
}

}  // namespace prismo::test
