#pragma once

#include <gtest/gtest.h>

#include "engine/base/geometry.h"
#include "engine/scene/director.h"

namespace engine {
class Scene;
}

namespace prismo::test {

// A fresh Director on a headless 540x960 view with the null renderer, a running empty
// scene and a seeded random engine; reset again afterwards so fixtures in one process
// do not see each other's scenes, schedules or listeners.
class DirectorFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    engine::Director* director() const { return engine::Director::getInstance(); }
    engine::Scene* scene() const { return scene_; }
    // Runs `frames` frames of the fixed 1/60 s step.
    void step(int frames = 1);

    static constexpr engine::Size kViewSize{540.f, 960.f};

private:
    engine::Scene* scene_ = nullptr;
};

}  // namespace prismo::test
