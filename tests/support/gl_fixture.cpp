/*
 * Gives tests a real GLES2 surface to draw on and the means to check the pixels. SetUp builds the
 * view, then the backend, then a running scene; TearDown takes them down with the view last. step
 * runs frames and copies the result into frame_, pixelAt looks colours up in that copy, and
 * colorNear compares them within a tolerance.
 */
#include "tests/support/gl_fixture.h"

#include <cstdlib>
#include <filesystem>

#include "engine/base/random.h"
#include "engine/io/file_utils.h"
#include "engine/render/image.h"
#include "engine/render/gles2/gles2_backend.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"

namespace prismo::test {

void GlFixture::SetUp()
{
    director()->reset();
    engine::random::seed(1);
    engine::FileUtils::destroyInstance();
    engine::FileUtils::getInstance().setWritablePath(writable_.str());
    view_ = engine::SdlGLView::create("gl-test", viewSize(), true);
    ASSERT_TRUE(view_) << "no offscreen GLES2 surface";
    director()->setOpenGLView(view_.get());
    auto backend = engine::Gles2Backend::create();
    ASSERT_TRUE(backend) << "the GLES2 backend did not start";
    director()->setRenderBackend(std::move(backend));
    scene_ = engine::Scene::create();
    director()->runWithScene(scene_);
}

void GlFixture::TearDown()
{
    // The backend goes (with its GL objects) while the view's context still exists.
    director()->reset();
    engine::TextureCache::getInstance().removeAllTextures();
    engine::FileUtils::destroyInstance();
    scene_ = nullptr;
    view_.reset();
}

void GlFixture::step(int frames)
{
    for (int i = 0; i < frames; ++i) director()->mainLoop(engine::Director::kFixedStep);
    frame_.clear();
    // Only the picture after the last step is read. A change made to the scene later does not show
    // in pixelAt until step is called again.
    if (!view_->readPixels(frame_, frameWidth_, frameHeight_)) ADD_FAILURE() << "the frame could not be read";
}

engine::Color4B GlFixture::pixelAt(int x, int y) const
{
    if (x < 0 || y < 0 || x >= frameWidth_ || y >= frameHeight_) {
        ADD_FAILURE() << "probe (" << x << ", " << y << ") is off the " << frameWidth_ << "x" << frameHeight_
                      << " frame";
        // The failure is already recorded; a value is still returned so that the test can go on to
        // its other probes.
        return engine::Color4B(0, 0, 0, 0);
    }
    // y counts up from the last row of the buffer, four bytes to a pixel. In a 540x960 frame, (10,
    // 0) starts at (959 * 540 + 10) * 4 = 2071480.
    const std::size_t at =
        (static_cast<std::size_t>(frameHeight_ - 1 - y) * static_cast<std::size_t>(frameWidth_) +
         static_cast<std::size_t>(x)) *
        4;
    return engine::Color4B(frame_[at], frame_[at + 1], frame_[at + 2], frame_[at + 3]);
}

void GlFixture::keepScreenshot(const std::string& name)
{
    std::vector<std::uint8_t> rgba;
    int width = 0, height = 0;
    // The pixels are read afresh into a local buffer, because the image takes that buffer over;
    // frame_ stays as it was for pixelAt.
    ASSERT_TRUE(view()->readPixels(rgba, width, height));
    engine::RefPtr<engine::Image> image(engine::Image::create());
    ASSERT_TRUE(image->initWithRawData(std::move(rgba), width, height, false));
    const std::filesystem::path own = writable_.path() / name;
    ASSERT_TRUE(image->saveToFile(own.string(), false)) << own;
    // With the variable unset or empty, the picture stays only under writable_. Otherwise the
    // named directory must exist: copy_file creates none and throws when it cannot write.
    if (const char* keep = std::getenv("PRISMO_SCREENSHOT_DIR"); keep && *keep)
        std::filesystem::copy_file(own, std::filesystem::path(keep) / name,
                                   std::filesystem::copy_options::overwrite_existing);
}

engine::Sprite* plainRect(float x, float y, float w, float h, const engine::Color3B& color)
{
    engine::Sprite* sprite = engine::Sprite::create();
    sprite->setTextureRect(engine::Rect(0.f, 0.f, w, h));
    sprite->setAnchorPoint(engine::Vec2());
    sprite->setPosition(x, y);
    sprite->setColor(color);
    return sprite;
}

::testing::AssertionResult colorNear(const engine::Color4B& actual, const engine::Color4B& expected,
                                     int tolerance)
{
    // Each channel must be within the tolerance on its own, alpha included. With a tolerance of 5,
    // 250 matches 255 and 249 does not.
    const auto near = [tolerance](int a, int b) { return std::abs(a - b) <= tolerance; };
    if (near(actual.r, expected.r) && near(actual.g, expected.g) && near(actual.b, expected.b) &&
        near(actual.a, expected.a))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b) << ", "
           << int(actual.a) << "), expected (" << int(expected.r) << ", " << int(expected.g) << ", "
           << int(expected.b) << ", " << int(expected.a) << ") within " << tolerance;
}

}  // namespace prismo::test
