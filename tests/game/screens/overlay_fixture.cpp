/*
 * Surrounds each overlay test with a fresh SpaceDirector and with hooks that record analytics and
 * opened links.
 */
#include "tests/game/screens/overlay_fixture.h"

#include "engine/platform/open_url.h"
#include "engine/scene/node.h"
#include "game/app/space_director.h"
#include "game/platform/analytics_logger.h"

namespace prismo::test {

void OverlayFixture::SetUp()
{
    // The profile of an earlier test may have measured another screen.
    SpaceDirector::destroyInstance();
    ScreenFixture::SetUp();
    if (IsSkipped()) return;
    AnalyticsLogger::setInstance(analytics);
    engine::setURLOpener([this](const std::string& url) {
        openedLinks.push_back(url);
        return true;
    });
}

void OverlayFixture::TearDown()
{
    ScreenFixture::TearDown();
    // The opener captured this fixture's address, so it must be dropped before the fixture is
    // destroyed.
    engine::setURLOpener(nullptr);
    AnalyticsLogger::setInstance(nullptr);
    SpaceDirector::destroyInstance();
}

engine::Vec2 OverlayFixture::screenPoint(const engine::Node* node)
{
    // A node's position is in its parent's space, so the parent converts it.
    return node->getParent()->convertToWorldSpace(node->getPosition());
}

}  // namespace prismo::test
