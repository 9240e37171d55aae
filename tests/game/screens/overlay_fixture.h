#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "tests/game/platform/recording_analytics.h"
#include "tests/game/screens/screen_fixture.h"

namespace engine {
class Node;
}  // namespace engine

namespace prismo::test {

// The screen fixture on a 540 x 960 screen measured afresh, with recorders for the
// analytics log and the links opened as well.
class OverlayFixture : public ScreenFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Where a node's anchor is on the screen.
    static engine::Vec2 screenPoint(const engine::Node* node);

    std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
    std::vector<std::string> openedLinks;
};

}  // namespace prismo::test
