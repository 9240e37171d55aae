// The shape file the build makes, read by the game's own shape loader: every
// polygon becomes a fixture, in metres, with nothing left out.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/io/file_utils.h"
#include "engine/platform/gl_view.h"
#include "game/app/space_director.h"
#include "game/gameplay/physics_shape_cache.h"
#include "tests/game/assets/game_resources.h"
#include "tests/support/director_fixture.h"
#include "tests/support/log_capture.h"

using engine::Value;
using engine::ValueMap;
using namespace prismo::test;

namespace {

// Gives the game's loader the view and scale it is to be tested under, and a world for the bodies
// it fills.
class ShapeFileLoading : public DirectorFixture {
protected:
    void SetUp() override
    {
        // The base fixture comes first, as the lines below use its director.
        DirectorFixture::SetUp();
        // The large screen class at content scale 1: one authored unit is 1/32 m.
        director()->setOpenGLView(engine::GLView::createHeadless(engine::Size(1536, 2048)));
        director()->setContentScaleFactor(1.f);
        // Done after the view and scale are set, so that no instance from before then is kept.
        SpaceDirector::destroyInstance();
    }
    void TearDown() override
    {
        // Released while the base fixture is still up, the reverse of the order in SetUp.
        SpaceDirector::destroyInstance();
        DirectorFixture::TearDown();
    }
    // Never stepped: it only holds bodies, so its gravity has no effect on the result.
    b2World world{b2Vec2(0.f, -10.f)};
};

}  // namespace

TEST_F(ShapeFileLoading, TheGamesLoaderTakesEveryPolygonOfTheSixBodies)
{
    const std::string file = resourcePath("physics/physics.plist");
    // A copy, because the map read from the file is a temporary that is gone after this statement.
    const ValueMap bodies =
        engine::FileUtils::getInstance().getValueMapFromFile(file).at("bodies").asValueMap();
    for (const char* name :
         {"container", "bottom_part", "left_tube", "right_tube_final", "catcher_final", "turbina"}) {
        SCOPED_TRACE(name);
        std::vector<std::vector<b2Vec2>> authored;
        for (const Value& fixture : bodies.at(name).asValueMap().at("fixtures").asValueVector()) {
            for (const Value& poly : fixture.asValueMap().at("polygons").asValueVector()) {
                std::vector<b2Vec2> vertices;
                for (const Value& v : poly.asValueVector()) {
                    std::pair<double, double> p;
                    ASSERT_TRUE(parsePoint(v.asString(), p));
                    // The expected vertex in metres, worked out without the loader: 64 file units
                    // become 2 m.
                    vertices.emplace_back(float(p.first / 32), float(p.second / 32));
                }
                authored.push_back(vertices);
            }
        }
        b2BodyDef def;
        b2Body* body = world.CreateBody(&def);
        // Starts before the loader runs, so whatever it logs while adding shapes is caught and
        // fails the test.
        LogCapture log;
        PhysicsShapeCache::sharedPhysicsShapeCache()->addShapesToBody(file, name, body,
                                                                      PhysicsShapeCache::SpriteFit());
        EXPECT_TRUE(log.lines().empty()) << log.lines().front();
        std::vector<b2Fixture*> fixtures;
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) fixtures.push_back(f);
        // Box2D puts each new fixture at the head of the list. Reversed, the list is in order of
        // creation and can be matched with the file's polygons by index.
        std::reverse(fixtures.begin(), fixtures.end());
        // Fatal, as the loop below uses one index for both lists.
        ASSERT_EQ(fixtures.size(), authored.size());
        for (std::size_t i = 0; i < fixtures.size(); ++i) {
            const auto* polygon = static_cast<const b2PolygonShape*>(fixtures[i]->GetShape());
            ASSERT_EQ(polygon->m_count, int(authored[i].size()));
            for (const b2Vec2& v : authored[i]) {
                // Looks for the vertex at any position, since Box2D may start its hull at another
                // corner. With equal counts and a tolerance of 0.1 mm, a vertex that was moved or
                // dropped shows up.
                bool found = false;
                for (int k = 0; k < polygon->m_count; ++k)
                    found = found || b2Distance(polygon->m_vertices[k], v) < 1e-4f;
                EXPECT_TRUE(found) << "vertex (" << v.x << ", " << v.y << ") of polygon " << i;
            }
        }
        // Takes the body and its fixtures out of the world before the next name is loaded.
        world.DestroyBody(body);
    }
}
