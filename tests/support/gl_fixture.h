#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/geometry.h"
#include "engine/base/ref_ptr.h"
#include "engine/platform/sdl_gl_view.h"
#include "engine/scene/director.h"
#include "tests/support/temp_dir.h"

namespace engine {
class Scene;
class Sprite;
}  // namespace engine

namespace prismo::test {

// A fresh Director drawing through the real GLES2 backend into an offscreen SDL surface
// (one point a pixel), a running empty scene, a seeded random engine, and its own
// writable directory for FileUtils. Frames are read back for pixel probes.
class GlFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The surface size; fixtures may override it before SetUp runs.
    virtual engine::Size viewSize() const { return engine::Size(128.f, 128.f); }

    engine::Director* director() const { return engine::Director::getInstance(); }
    engine::Scene* scene() const { return scene_; }
    engine::SdlGLView* view() const { return view_.get(); }
    const TempDir& writableDir() const { return writable_; }

    // Runs `frames` frames of the fixed 1/60 s step, then reads the last one back.
    void step(int frames = 1);
    // The pixel of the last frame read at world point (x, y), measured from the
    // lower-left corner like the scene.
    engine::Color4B pixelAt(int x, int y) const;
    // Writes the last frame as the PNG `name` into the test's own folder, and keeps a copy
    // in the folder PRISMO_SCREENSHOT_DIR names, when it is set, for a person to look at.
    void keepScreenshot(const std::string& name);

private:
    engine::RefPtr<engine::SdlGLView> view_;
    engine::Scene* scene_ = nullptr;
    TempDir writable_;
    std::vector<std::uint8_t> frame_;
    int frameWidth_ = 0;
    int frameHeight_ = 0;
};

// An untextured sprite of `w` x `h` points in `color`, its lower-left corner at (x, y).
engine::Sprite* plainRect(float x, float y, float w, float h,
                          const engine::Color3B& color = engine::Color3B::WHITE);

// Pixel channels within `tolerance` of each other (GL may round by one).
::testing::AssertionResult colorNear(const engine::Color4B& actual, const engine::Color4B& expected,
                                     int tolerance = 2);

}  // namespace prismo::test
