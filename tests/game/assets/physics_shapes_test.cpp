// The shape file: the six bodies the playfield loads, their fixtures as the
// loader reads them, and outlines that fit the pictures they belong to.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/io/file_utils.h"
#include "tests/game/assets/game_resources.h"

using engine::FileUtils;
using engine::Value;
using engine::ValueMap;
using namespace prismo::test;

namespace {

using Point = std::pair<double, double>;
using Polygon = std::vector<Point>;

// Also the list of bodies the tests walk through. The turbine has no picture of its own here and
// is measured against the catcher's.
const std::map<std::string, std::string> kPictureOfBody = {
    {"container", "elements/container.png"},         {"bottom_part", "elements/bottom_part.png"},
    {"left_tube", "elements/left_tube.png"},         {"right_tube_final", "elements/right_tube_final.png"},
    {"catcher_final", "elements/catcher_final.png"}, {"turbina", "elements/catcher_final.png"},
};

// Each test gets a freshly parsed shape file in root, read through a FileUtils instance that lives
// no longer than the test.
class ShapeFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Drops an instance an earlier test may have left, so the resource root is set on a new
        // one before the file is looked up.
        FileUtils::destroyInstance();
        FileUtils::getInstance().setResourceRoot(resourceRoot());
        root = FileUtils::getInstance().getValueMapFromFile("physics/physics.plist");
    }
    void TearDown() override { FileUtils::destroyInstance(); }

    const ValueMap& bodies() const { return root.at("bodies").asValueMap(); }

    // Every polygon of a body, in file units.
    std::vector<Polygon> polygons(const std::string& body) const
    {
        std::vector<Polygon> out;
        for (const Value& fixture : bodies().at(body).asValueMap().at("fixtures").asValueVector()) {
            for (const Value& poly : fixture.asValueMap().at("polygons").asValueVector()) {
                Polygon p;
                for (const Value& v : poly.asValueVector()) {
                    Point pt;
                    // An EXPECT, because a fatal assertion cannot be used in a function that
                    // returns a value. A bad point is reported and still added, so the vertex
                    // count stays that of the file.
                    EXPECT_TRUE(parsePoint(v.asString(), pt)) << v.asString();
                    p.push_back(pt);
                }
                out.push_back(p);
            }
        }
        return out;
    }

    ValueMap root;
};

// Twice the signed area of the triangle o, a, b: positive when the turn is counter-clockwise, zero
// when the three lie on one line. For (0,0), (1,0), (0,1) it is 1.
double cross(const Point& o, const Point& a, const Point& b)
{
    return (a.first - o.first) * (b.second - o.second) - (a.second - o.second) * (b.first - o.first);
}

// Takes each three neighbouring vertices, wrapping at the end, and wants every turn to go the same
// way. Either winding will do, as the first turn sets the sign.
bool strictlyConvex(const Polygon& p)
{
    int sign = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const double c = cross(p[i], p[(i + 1) % p.size()], p[(i + 2) % p.size()]);
        // Three vertices on a line, or two equal neighbours, count as a failure and not as a turn
        // without direction.
        if (std::abs(c) < 1e-6) return false;
        const int s = c > 0 ? 1 : -1;
        if (sign && s != sign) return false;
        sign = s;
    }
    return true;
}

// Projects p onto the line and clamps the foot to the segment. For p (5,4) and the segment (0,0)
// to (2,0), t is 10 / 4 = 2.5, clamped to 1, so the distance is hypot(3, 4) = 5.
double segmentDistance(const Point& p, const Point& a, const Point& b)
{
    const double dx = b.first - a.first, dy = b.second - a.second;
    const double len2 = dx * dx + dy * dy;
    // A segment of no length would divide by zero; with t at 0 the result is the distance to a.
    double t = len2 > 0 ? ((p.first - a.first) * dx + (p.second - a.second) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.first - a.first - t * dx, p.second - a.second - t * dy);
}

// Holds for convex polygons of either winding: p is inside when it lies on the same side of every
// edge.
bool inside(const Point& p, const Polygon& poly)
{
    int sign = 0;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const double c = cross(poly[i], poly[(i + 1) % poly.size()], p);
        const int s = c > 0 ? 1 : (c < 0 ? -1 : 0);
        // A point on an edge's line takes no side, so points on the outline count as inside while
        // the other edges still decide.
        if (s == 0) continue;
        if (sign && s != sign) return false;
        sign = s;
    }
    return true;
}

// Exactly 0 for a point inside or on the outline, otherwise the distance to the nearest edge.
double distanceToPolygon(const Point& p, const Polygon& poly)
{
    if (inside(p, poly)) return 0;
    double d = 1e18;
    for (std::size_t i = 0; i < poly.size(); ++i)
        d = std::min(d, segmentDistance(p, poly[i], poly[(i + 1) % poly.size()]));
    return d;
}

}  // namespace

TEST_F(ShapeFile, HoldsTheSixBodiesWithEveryKeyTheLoaderReads)
{
    // Fatal, since bodies() looks up its key without checking for it.
    ASSERT_TRUE(root.count("metadata"));
    ASSERT_TRUE(root.count("bodies"));
    // With the lookup of each name below, an equal count also rules out extra bodies.
    EXPECT_EQ(bodies().size(), kPictureOfBody.size());
    for (const auto& [name, picture] : kPictureOfBody) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(bodies().count(name));
        const ValueMap& body = bodies().at(name).asValueMap();
        Point anchor;
        ASSERT_TRUE(body.count("anchorpoint"));
        EXPECT_TRUE(parsePoint(body.at("anchorpoint").asString(), anchor));
        ASSERT_TRUE(body.count("fixtures"));
        // The turbine's first fixture is taken by index after the loop, so an empty list has to
        // stop the test here.
        ASSERT_FALSE(body.at("fixtures").asValueVector().empty());
        for (const Value& f : body.at("fixtures").asValueVector()) {
            const ValueMap& fixture = f.asValueMap();
            for (const char* key : {"filter_categoryBits", "filter_maskBits", "filter_groupIndex", "friction",
                                    "density", "restitution", "isSensor", "fixture_type", "polygons"}) {
                EXPECT_TRUE(fixture.count(key)) << key;
            }
            EXPECT_EQ(fixture.at("fixture_type").asString(), "POLYGON");
            EXPECT_EQ(fixture.at("isSensor").asBool(), name == "turbina");
        }
    }
    // The turbine is the target's sensor: it only meets balls.
    const ValueMap& turbine =
        bodies().at("turbina").asValueMap().at("fixtures").asValueVector()[0].asValueMap();
    // Box2D lets two fixtures meet only if each one's mask holds the other's category, so a mask
    // of 4 admits category 4 alone.
    EXPECT_EQ(turbine.at("filter_categoryBits").asInt(), 8);
    EXPECT_EQ(turbine.at("filter_maskBits").asInt(), 4);
}

// The smallest scale is the hardest case: Box2D welds vertices that lie too close together in
// metres, and shrinking the outline brings them closer.
TEST_F(ShapeFile, EveryPolygonIsConvexWithThreeToEightVerticesThatBox2dKeeps)
{
    // The smallest container the game lays out is 320 points wide (SD), where
    // one HDR picture pixel of a full-width part is 320 / 1536 points.
    const double metresPerPixel = 320.0 / 1536.0 / 32.0;
    for (const auto& [name, picture] : kPictureOfBody) {
        SCOPED_TRACE(name);
        const auto all = polygons(name);
        ASSERT_FALSE(all.empty());
        for (const Polygon& p : all) {
            // Both bounds are fatal because the vertices are copied into an array of
            // b2_maxPolygonVertices, and Set needs at least three.
            ASSERT_GE(p.size(), 3u);
            ASSERT_LE(p.size(), 8u);
            EXPECT_TRUE(strictlyConvex(p));
            b2Vec2 v[b2_maxPolygonVertices];
            for (std::size_t i = 0; i < p.size(); ++i) {
                v[i].Set(float(p[i].first * metresPerPixel), float(p[i].second * metresPerPixel));
            }
            b2PolygonShape shape;
            // Set builds a convex hull from the points, so a smaller m_count shows that a vertex
            // was merged or left out.
            shape.Set(v, int(p.size()));
            EXPECT_EQ(shape.m_count, int(p.size())) << "Box2D welded or dropped a vertex";
        }
    }
}

TEST_F(ShapeFile, EveryOutlineLiesWithinItsPicture)
{
    for (const auto& [name, picture] : kPictureOfBody) {
        SCOPED_TRACE(name);
        const auto size = pngSize(resourcePath("HDR/" + picture));
        ASSERT_TRUE(size);
        // Vertices are measured from the picture's centre, so the limit is half its size plus half
        // a pixel of slack: 100.5 for a width of 200.
        const double hw = size->first / 2.0 + 0.5, hh = size->second / 2.0 + 0.5;
        for (const Polygon& p : polygons(name)) {
            for (const Point& v : p) {
                EXPECT_LE(std::abs(v.first), hw);
                EXPECT_LE(std::abs(v.second), hh);
            }
        }
    }
}

TEST_F(ShapeFile, TheTunnelPathRunsInsideTheLeftTubeAndItsExitIsOpen)
{
    const auto size = pngSize(resourcePath("HDR/elements/left_tube.png"));
    ASSERT_TRUE(size);
    const double w = size->first, h = size->second, m = 0.093 * w;
    // The playfield's 19 tunnel points, in the tube picture's pixels from its lower-left corner.
    std::vector<Point> path = {{0.91 * w, 0.975 * h}, {0.885 * w, 0.9 * h}, {0.8 * w, 0.875 * h}};
    // Six steps of m to the left along the upper arm, from 0.707 w to 0.242 w; the next two points
    // round the corner, and six more steps go down the left side.
    for (int k = 1; k <= 6; ++k) path.push_back({0.8 * w - k * m, 0.875 * h});
    path.push_back({0.79 * w - 7 * m, 0.86 * h});
    path.push_back({0.086 * w, 0.785 * h});
    for (int k = 1; k <= 6; ++k) path.push_back({0.086 * w, 0.785 * h - k * m});
    path.push_back({0.11 * w, 0.785 * h - 7 * m});
    path.push_back({0.2 * w, 0.0875 * h});
    const auto tube = polygons("left_tube");
    // Path points count from the lower-left corner and polygons from the centre, hence the shift
    // by half the size. The nearest polygon decides, so a point need only lie in one of the pieces
    // that make up the tube.
    auto distance = [&](const Point& p) {
        const Point c{p.first - w / 2, p.second - h / 2};
        double d = 1e18;
        for (const Polygon& poly : tube) d = std::min(d, distanceToPolygon(c, poly));
        return d;
    };
    // The last point is left out: it is the exit, which has to lie outside the tube.
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        EXPECT_EQ(distance(path[i]), 0.0) << "tunnel point " << i << " lies outside the tube";
    }
    // A ball is 0.04 container widths wide; the tube is drawn 0.549 of it. The
    // exit must leave the fired ball free of the tube, with a little room.
    const double ballRadius = 0.02 / 0.549 * w;
    // With these shares the radius is about 0.0364 w, so the exit needs a clearance of just over
    // 0.04 w.
    EXPECT_GT(distance(path.back()), ballRadius * 1.1);
}
