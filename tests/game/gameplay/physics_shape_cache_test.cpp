#include "game/gameplay/physics_shape_cache.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/gl_view.h"
#include "game/app/space_director.h"
#include "game/gameplay/sp_physics_sprite.h"
#include "tests/support/director_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

using Fit = PhysicsShapeCache::SpriteFit;

const std::string kShapes = std::string(PRISMO_TEST_FIXTURES) + "/physics/shapes.plist";
const std::string kNoMetadata = std::string(PRISMO_TEST_FIXTURES) + "/physics/no_metadata.plist";

class PhysicsShapeCacheTest : public prismo::test::DirectorFixture {
protected:
    void SetUp() override
    {
        DirectorFixture::SetUp();
        useRatio(32.f);
        b2BodyDef def;
        body = world.CreateBody(&def);
    }
    void TearDown() override
    {
        SpaceDirector::destroyInstance();
        DirectorFixture::TearDown();
    }

    // The large class at content scale 1 gives R = 32, the middle class R = 64.
    void useRatio(float ratio)
    {
        director()->setOpenGLView(engine::GLView::createHeadless(ratio == 32.f ? engine::Size(1536, 2048)
                                                                               : engine::Size(640, 1136)));
        director()->setContentScaleFactor(1.f);
        SpaceDirector::destroyInstance();
    }

    void load(const std::string& file, const std::string& name, const Fit& fit = Fit())
    {
        PhysicsShapeCache::sharedPhysicsShapeCache()->addShapesToBody(file, name, body, fit);
    }

    // The body's fixtures in the order they were created.
    std::vector<b2Fixture*> fixtures() const
    {
        std::vector<b2Fixture*> list;
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) list.push_back(f);
        std::reverse(list.begin(), list.end());
        return list;
    }

    static bool hasVertex(const b2Fixture* fixture, b2Vec2 expected)
    {
        const auto* polygon = static_cast<const b2PolygonShape*>(fixture->GetShape());
        for (int i = 0; i < polygon->m_count; ++i) {
            if (b2Distance(polygon->m_vertices[i], expected) < 1e-5f) return true;
        }
        return false;
    }

    b2World world{b2Vec2(0.f, -10.f)};
    b2Body* body = nullptr;
};

struct FitCase {
    const char* name;
    Fit fit;
    b2Vec2 expected;  // where the authored vertex (64, 32) lands, in metres
};

TEST_F(PhysicsShapeCacheTest, FitsPolygonsToTheSpritesScaleAnchorAndFlips)
{
    const FitCase cases[] = {
        {"half scale", {{50, 20}, {0.5f, 0.5f}, 0.5f, 0.5f, false, false}, {1.f, 0.5f}},
        {"half scale flipped horizontally", {{50, 20}, {0.5f, 0.5f}, 0.5f, 0.5f, true, false}, {-1.f, 0.5f}},
        {"half scale flipped vertically", {{50, 20}, {0.5f, 0.5f}, 0.5f, 0.5f, false, true}, {1.f, -0.5f}},
        {"uneven scale", {{100, 20}, {0.5f, 0.5f}, 2.f, 0.5f, false, false}, {4.f, 0.5f}},
        // Anchor (1, 0.5) on a 100-point-wide box: a quarter of the width, 25 points, to the right.
        {"anchor off centre", {{100, 40}, {1.f, 0.5f}, 1.f, 1.f, false, false}, {2.f + 25.f / 32.f, 1.f}},
        {"offset then flipped",
         {{100, 40}, {1.f, 0.f}, 1.f, 1.f, true, false},
         {-(2.f + 25.f / 32.f), 1.f - 0.3125f}},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (b2Fixture* f : fixtures()) body->DestroyFixture(f);
        load(kShapes, "wedge", c.fit);
        ASSERT_EQ(fixtures().size(), 3u);
        EXPECT_TRUE(hasVertex(fixtures()[0], c.expected))
            << "expected (" << c.expected.x << ", " << c.expected.y << ")";
    }
}

TEST_F(PhysicsShapeCacheTest, ReadsTheFitFromTheSprite)
{
    // A 100 x 40 picture at half scale, anchored at its right edge, flipped horizontally:
    // the anchor adds a quarter of the drawn 50-point width, 12.5 points, before the flip.
    SPPhysicsSprite* sprite = SPPhysicsSprite::create();
    sprite->setTextureRect(engine::Rect(0, 0, 100, 40));
    sprite->setScale(0.5f);
    sprite->setAnchorPoint(engine::Vec2(1.f, 0.5f));
    sprite->setFlippedX(true);
    sprite->setBody(body);
    sprite->setBodyFixtureFrom(kShapes, "wedge");
    ASSERT_EQ(fixtures().size(), 3u);
    EXPECT_TRUE(hasVertex(fixtures()[0], {-(1.f + 12.5f / 32.f), 0.5f}));

    sprite->setFlippedX(false);
    sprite->setFlippedY(true);
    for (b2Fixture* f : fixtures()) body->DestroyFixture(f);
    PhysicsShapeCache::sharedPhysicsShapeCache()->addShapesWitNameAndSprite(kShapes, "wedge", sprite);
    EXPECT_TRUE(hasVertex(fixtures()[0], {1.f + 12.5f / 32.f, -0.5f}));
    sprite->setBody(nullptr);
}

TEST_F(PhysicsShapeCacheTest, AddsEveryPolygonAndCircleWithTheFileValuesInFileOrder)
{
    prismo::test::LogCapture log;
    useRatio(64.f);
    load(kShapes, "wedge", {{50, 20}, {0.5f, 0.5f}, 0.5f, 0.5f, true, true});
    EXPECT_FLOAT_EQ(PhysicsShapeCache::sharedPhysicsShapeCache()->getRatio(), 64.f);

    // The triangle and the square of the polygon fixture, then the circle; the fixture of
    // an unknown kind in between adds nothing.
    const std::vector<b2Fixture*> list = fixtures();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]->GetType(), b2Shape::e_polygon);
    EXPECT_EQ(static_cast<const b2PolygonShape*>(list[0]->GetShape())->m_count, 3);
    EXPECT_EQ(list[1]->GetType(), b2Shape::e_polygon);
    EXPECT_EQ(static_cast<const b2PolygonShape*>(list[1]->GetShape())->m_count, 4);
    for (int i = 0; i < 2; ++i) {
        b2Fixture* f = list[i];
        EXPECT_EQ(f->GetFilterData().categoryBits, 2);  // 65538 wraps
        EXPECT_EQ(f->GetFilterData().maskBits, 65535);
        EXPECT_EQ(f->GetFilterData().groupIndex, -1);  // 65535 as a signed 16-bit value
        EXPECT_FLOAT_EQ(f->GetFriction(), 0.25f);
        EXPECT_FLOAT_EQ(f->GetDensity(), 1.5f);
        EXPECT_FLOAT_EQ(f->GetRestitution(), 0.5f);
        EXPECT_FALSE(f->IsSensor());
        EXPECT_EQ(f->GetUserData().pointer, 0u);
    }

    // Radius 64 at (32, 0) with R = 64, untouched by the scale and the flips.
    ASSERT_EQ(list[2]->GetType(), b2Shape::e_circle);
    const auto* circle = static_cast<const b2CircleShape*>(list[2]->GetShape());
    EXPECT_FLOAT_EQ(circle->m_radius, 1.f);
    EXPECT_FLOAT_EQ(circle->m_p.x, 0.5f);
    EXPECT_FLOAT_EQ(circle->m_p.y, 0.f);
    EXPECT_TRUE(list[2]->IsSensor());
    EXPECT_EQ(list[2]->GetFilterData().categoryBits, 4);
    EXPECT_EQ(list[2]->GetFilterData().maskBits, 1);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(PhysicsShapeCacheTest, WorksOutTheRatioAgainAtEveryLoad)
{
    const Fit fit{{100, 40}, {0.5f, 0.5f}, 1.f, 1.f, false, false};
    load(kShapes, "wedge", fit);
    EXPECT_FLOAT_EQ(PhysicsShapeCache::sharedPhysicsShapeCache()->getRatio(), 32.f);
    EXPECT_TRUE(hasVertex(fixtures()[0], {2.f, 1.f}));

    useRatio(64.f);
    load(kShapes, "wedge", fit);
    EXPECT_FLOAT_EQ(PhysicsShapeCache::sharedPhysicsShapeCache()->getRatio(), 64.f);
    EXPECT_TRUE(hasVertex(fixtures()[3], {1.f, 0.5f}));
}

TEST_F(PhysicsShapeCacheTest, AnUnknownShapeNameAddsNothingAndSaysNothing)
{
    prismo::test::LogCapture log;
    load(kShapes, "Wedge");
    load(kShapes, "wedge ");
    EXPECT_TRUE(fixtures().empty());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(PhysicsShapeCacheTest, SkipsEachMalformedFixtureWithOneLineAndKeepsTheRest)
{
    prismo::test::LogCapture log;
    load(kShapes, "broken");

    // Twenty broken entries: a missing key, a string for a real, a real for an integer,
    // nine vertices, two, three on a line, a vertex that is no point, a good polygon
    // beside a nine-vertex one, a circle without a radius, no type, not a dictionary;
    // then numbers that are not finite: a friction of nan, a density of inf, a
    // restitution of -inf, a friction too large for a float, vertices with nan and inf,
    // circles with a radius of nan and of inf, and a circle at an infinite place.
    EXPECT_EQ(log.count("\"broken\""), 20);
    EXPECT_EQ(log.lines().size(), 20u);
    const std::vector<b2Fixture*> list = fixtures();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_FLOAT_EQ(list[0]->GetRestitution(), 0.75f);
}

TEST_F(PhysicsShapeCacheTest, OutlinesFarBeyondTheFieldAreSkippedNotHandedToBox2D)
{
    // A vertex near float's end makes Box2D's hull overflow and assert; a circle
    // there is no better. Each is one malformed fixture; the triangle beside them stays.
    const auto fixture = [](const std::string& kind, const std::string& shape) {
        return "<dict><key>density</key><real>1</real><key>filter_categoryBits</key><integer>1</integer>"
               "<key>filter_groupIndex</key><integer>0</integer><key>filter_maskBits</key><integer>65535</"
               "integer>"
               "<key>fixture_type</key><string>" +
               kind + "</string><key>friction</key><real>0</real><key>isSensor</key><false/>" +
               "<key>restitution</key><real>0</real>" + shape + "</dict>";
    };
    const auto polygon = [](const std::string& far) {
        return "<key>polygons</key><array><array><string>{64,32}</string><string>{0,32}</string><string>" +
               far + "</string></array></array>";
    };
    const std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>bodies</key><dict>"
        "<key>far</key><dict><key>anchorpoint</key><string>{0.5,0.5}</string><key>fixtures</key><array>" +
        fixture("POLYGON", polygon("{17830657899684750223000000000,0}")) +
        fixture("POLYGON", polygon("{0,-1e30}")) +
        fixture("CIRCLE",
                "<key>circle</key><dict><key>radius</key><real>8</real><key>position</key>"
                "<string>{1e30,0}</string></dict>") +
        fixture("CIRCLE",
                "<key>circle</key><dict><key>radius</key><real>1e30</real><key>position</key>"
                "<string>{0,0}</string></dict>") +
        fixture("POLYGON", polygon("{0,0}")) +
        "</array></dict></dict><key>metadata</key><dict><key>format</key><integer>1</integer></dict></dict></"
        "plist>";
    prismo::test::TempDir dir;
    const std::string file = dir.str() + "far.plist";
    std::ofstream(file) << text;

    prismo::test::LogCapture log;
    load(file, "far");
    EXPECT_EQ(log.count("\"far\""), 4);
    const std::vector<b2Fixture*> list = fixtures();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->GetShape()->GetType(), b2Shape::e_polygon);
}

TEST_F(PhysicsShapeCacheTest, AFileOrShapeWithoutItsRequiredPartsAddsNothing)
{
    struct Case {
        const char* name;
        std::string file;
        const char* shape;
    };
    const Case cases[] = {
        {"no metadata", kNoMetadata, "wedge"},
        {"a shape without fixtures", kShapes, "no_fixtures"},
        {"a file that is not there", std::string(PRISMO_TEST_FIXTURES) + "/physics/missing.plist", "wedge"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prismo::test::LogCapture log;
        load(c.file, c.shape);
        EXPECT_TRUE(fixtures().empty());
        EXPECT_GE(log.count(c.shape), 1);
    }
}

}  // namespace
