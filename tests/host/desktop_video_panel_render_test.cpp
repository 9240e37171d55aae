#include <gtest/gtest.h>

#include <memory>

#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "game/platform/native_helper.h"
#include "game/platform/platform_manager.h"
#include "host/desktop_host.h"
#include "tests/support/gl_fixture.h"

namespace {

// What the screen shows: the colour, whatever alpha the frame buffer keeps.
::testing::AssertionResult looks(const engine::Color4B& actual, const engine::Color4B& expected)
{
    return prismo::test::colorNear({actual.r, actual.g, actual.b, 255}, expected, 3);
}

class DesktopVideoPanelRenderTest : public prismo::test::GlFixture {
protected:
    engine::Size viewSize() const override { return engine::Size(100.f, 200.f); }
};

TEST_F(DesktopVideoPanelRenderTest, ThePanelCoversTheGameAndItsBarRunsDownFromTheRight)
{
    scene()->addChild(engine::LayerColor::create(engine::Color4B::WHITE));
    auto host = std::make_shared<DesktopHost>(DesktopHostSettings{});
    NativeHelper::setHost(host);
    PlatformManager::fetchVideoAds();
    step(60);
    PlatformManager::showVideoAds([](const char*, int) {});
    step(1);

    // The dark cover over the white game, and the full bar across the middle.
    const engine::Color4B cover{31, 33, 40, 255};
    const engine::Color4B bar{255, 196, 40, 255};
    const int barY = 91;  // 0.45 to 0.462 of the height
    EXPECT_TRUE(looks(pixelAt(2, 2), cover));
    EXPECT_TRUE(looks(pixelAt(50, 150), cover));
    EXPECT_TRUE(looks(pixelAt(15, barY), bar));
    EXPECT_TRUE(looks(pixelAt(85, barY), bar));

    // Half way through, only the left half of the bar is left.
    step(89);
    EXPECT_TRUE(looks(pixelAt(15, barY), bar));
    EXPECT_TRUE(looks(pixelAt(45, barY), bar));
    EXPECT_TRUE(looks(pixelAt(55, barY), cover));
    EXPECT_TRUE(looks(pixelAt(85, barY), cover));

    step(90);
    EXPECT_TRUE(looks(pixelAt(50, 150), engine::Color4B::WHITE));
    NativeHelper::setHost(nullptr);
}

}  // namespace
