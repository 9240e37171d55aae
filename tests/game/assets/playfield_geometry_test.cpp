// The playfield's outlines in Box2D, laid out as the gameplay layer lays them
// out, checked against what play needs: the hill funnels every new ball to the
// tunnel mouth, a fired ball leaves the tube untouched, balls that reach the
// target fall onto the turbine, and a ball thrown back from the right tube
// returns to the mouth.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "engine/io/file_utils.h"
#include "tests/game/assets/game_resources.h"

using engine::FileUtils;
using engine::Value;
using engine::ValueMap;
using namespace prismo::test;

namespace {

// Points per metre. Layout is in points and Box2D works in metres, so positions and sizes are
// divided by this on the way in and multiplied on the way out.
constexpr float kPtm = 32.f;
constexpr float kStep = 1.f / 60.f;

// A part of the playfield. place() fills in the size and scale, build() the centre, and attach()
// the body, which the world owns.
struct Placed {
    float x = 0, y = 0;  // centre, points
    float w = 0, h = 0;  // drawn size, points
    float pointsPerPixel = 0;
    b2Body* body = nullptr;
};

// One screen size and resolution class: the layer, its container and the
// resolution's content scale (which sets the tunnel doors' offset).
struct Screen {
    const char* name;
    float width, height;
    float contentScale;    // texture pixels per point at this resolution
    float textureDivider;  // 1 for HDR, 2 for HD, 4 for SD
};

// GoogleTest finds this by argument lookup and prints the screen's name for a parameter, not its
// raw bytes.
void PrintTo(const Screen& screen, std::ostream* out)
{
    *out << screen.name;
}

// Rebuilds the layout for one screen. The constructor settles the container first, then gravity
// and the shape file, and calls build() last because that needs all of them.
class Playfield {
public:
    explicit Playfield(const Screen& screen) : screen_(screen), world_(b2Vec2(0, 0))
    {
        W = screen.width;
        H = screen.height;
        // The container takes the full width unless that makes it too tall, and then the full
        // height. At 720 x 1280 it is 720 x 1274.4; at 1536 x 2048 the height would be 2718.7, so
        // it becomes 1152 x 2048.
        CW = W;
        CH = 1.77f * W;
        if (CH > H) {
            CH = H;
            CW = 0.5625f * H;
        }
        // Gravity grows with the container, 12.7 m/s² at a height of 1274.4 and 4.8 at 480, so a
        // fall through the same share of it takes the same time on every screen.
        world_.SetGravity(b2Vec2(0, -0.01f * CH));
        FileUtils::destroyInstance();
        FileUtils::getInstance().setResourceRoot(resourceRoot());
        shapes_ = FileUtils::getInstance().getValueMapFromFile("physics/physics.plist");
        build();
    }
    ~Playfield() { FileUtils::destroyInstance(); }

    float W = 0, H = 0, CW = 0, CH = 0;
    Placed hill, floor, leftTube, rightTube, catcher, turbine;

    b2World& world() { return world_; }

    // Takes the centre in points. The world owns the body, and the pointer is good until
    // DestroyBody. Category 4 marks a ball; the mask says which categories it meets, by default
    // all of them.
    b2Body* addBall(float x, float y, uint16 mask = 0xFFFF)
    {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(x / kPtm, y / kPtm);
        b2Body* body = world_.CreateBody(&def);
        b2CircleShape circle;
        circle.m_radius = ballRadius() / kPtm;
        b2FixtureDef fixture;
        fixture.shape = &circle;
        fixture.friction = 0.05f;
        fixture.restitution = 0.1f;
        fixture.density = 0.1f;
        fixture.filter.categoryBits = 4;
        fixture.filter.maskBits = mask;
        // Box2D clones the shape, so the circle on the stack may go once this returns.
        body->CreateFixture(&fixture);
        return body;
    }

    float ballRadius() const { return 0.02f * CW; }

    // One frame of the gameplay layer: two world steps of 1/60 s.
    void frame()
    {
        // With two steps, a frame moves the world on by 1/30 s; the frame limits in the tests
        // count in that unit, so 60 frames are two seconds of motion.
        world_.Step(kStep, 12, 8);
        world_.Step(kStep, 12, 8);
    }

    // A point of the tunnel path, from its fractions of the tube picture.
    b2Vec2 tubePoint(float fx, float fy) const
    {
        // The fractions start at the picture's lower-left corner while the part stores its centre,
        // hence the half size taken off first.
        return b2Vec2(leftTube.x - leftTube.w / 2 + fx * leftTube.w,
                      leftTube.y - leftTube.h / 2 + fy * leftTube.h);
    }
    b2Vec2 tunnelExit() const { return tubePoint(0.2f, 0.0875f); }

    // The doors box in points: lower-left and upper-right.
    std::pair<b2Vec2, b2Vec2> doors() const
    {
        const auto size = pngSize(resourcePath("HDR/elements/left_tube.png"));
        // The tube texture's own width in points, not the width it is drawn at. On phone_hd the
        // content scale is 1.333, so an HDR width of 1000 would give 500 texture pixels and 375
        // points.
        const float texturePoints = float(size->first) / screen_.textureDivider / screen_.contentScale;
        const float m = 0.093f * texturePoints;
        const b2Vec2 mouth = tubePoint(0.91f, 0.975f);
        // The box is 0.05 CW high, so adding half of that puts its lower edge exactly 0.75 m above
        // the mouth.
        const b2Vec2 centre(mouth.x, mouth.y + 0.75f * m + 0.025f * CW);
        return {b2Vec2(centre.x - 0.0625f * CW, centre.y - 0.025f * CW),
                b2Vec2(centre.x + 0.0625f * CW, centre.y + 0.025f * CW)};
    }

    // Treats the ball as its bounding square, so one just off a corner of the box still counts;
    // merely sharing an edge does not.
    bool overlapsDoors(const b2Body* ball) const
    {
        const auto [lo, hi] = doors();
        const b2Vec2 p = kPtm * ball->GetPosition();
        const float r = ballRadius();
        return p.x + r > lo.x && p.x - r < hi.x && p.y + r > lo.y && p.y - r < hi.y;
    }

    // Box2D keeps a contact as soon as the bounding boxes overlap, so IsTouching is needed to tell
    // a real touch from a near one. It works for sensors too.
    static bool touching(b2Body* a, const b2Body* b)
    {
        for (b2ContactEdge* e = a->GetContactList(); e; e = e->next) {
            if (e->other == b && e->contact->IsTouching()) return true;
        }
        return false;
    }

private:
    // Sets the width as a share of the container and derives the height from the picture's
    // proportions. The caller needs both to work out the centre, which must be set before
    // attach().
    void place(Placed& part, const char* picture, float widthShare)
    {
        const auto size = pngSize(resourcePath(std::string("HDR/") + picture));
        ASSERT_TRUE(size) << picture;
        part.w = widthShare * CW;
        part.pointsPerPixel = part.w / float(size->first);
        part.h = float(size->second) * part.pointsPerPixel;
    }

    // The shape file's fixtures on a static body at the part's centre; the
    // material and filter as the playfield sets them (filter -1: keep the file's).
    void attach(Placed& part, const char* shape, float density, float friction, float restitution,
                int category, int mask, bool sensor = false)
    {
        b2BodyDef def;
        // The body keeps Box2D's default type, static, so the densities passed in never make a
        // part move.
        def.position.Set(part.x / kPtm, part.y / kPtm);
        part.body = world_.CreateBody(&def);
        const ValueMap& body = shapes_.at("bodies").asValueMap().at(shape).asValueMap();
        for (const Value& f : body.at("fixtures").asValueVector()) {
            const ValueMap& fixture = f.asValueMap();
            for (const Value& poly : fixture.at("polygons").asValueVector()) {
                // Has room for Box2D's largest polygon, a limit the shape file's polygons have to
                // keep.
                b2Vec2 v[b2_maxPolygonVertices];
                int n = 0;
                for (const Value& pt : poly.asValueVector()) {
                    std::pair<double, double> p;
                    ASSERT_TRUE(parsePoint(pt.asString(), p));
                    // File units are HDR pixels from the part's centre. At 0.5 points per pixel,
                    // 100 pixels are 50 points, or 1.5625 m.
                    v[n++].Set(float(p.first) * part.pointsPerPixel / kPtm,
                               float(p.second) * part.pointsPerPixel / kPtm);
                }
                b2PolygonShape polygon;
                polygon.Set(v, n);
                // One fixture for each polygon, since a Box2D polygon must be convex and a hollow
                // part is made of several.
                b2FixtureDef def;
                def.shape = &polygon;
                def.density = density;
                def.friction = friction;
                def.restitution = restitution;
                def.isSensor = sensor;
                def.filter.categoryBits =
                    uint16(category >= 0 ? category : fixture.at("filter_categoryBits").asInt());
                def.filter.maskBits = uint16(mask >= 0 ? mask : fixture.at("filter_maskBits").asInt());
                part.body->CreateFixture(&def);
            }
        }
    }

    void wall(float x)
    {
        b2BodyDef def;
        def.position.Set(x / kPtm, H / 2 / kPtm);
        b2Body* body = world_.CreateBody(&def);
        b2PolygonShape box;
        // SetAsBox takes half sizes: the wall is 0.01 CW thick and 1.25 H high, so it reaches past
        // the screen at both ends.
        box.SetAsBox(0.005f * CW / kPtm, 0.625f * H / kPtm);
        b2FixtureDef fixture;
        fixture.shape = &box;
        // Box2D uses the larger restitution of a pair, so a ball bounces off at full strength
        // despite its own 0.1.
        fixture.restitution = 1.f;
        fixture.filter.categoryBits = 64;
        body->CreateFixture(&fixture);
    }

    void build()
    {
        // The wall's centre lies 0.01 CW outside the container, which leaves its inner face 0.005
        // CW beyond the edge.
        wall(W / 2 - CW / 2 - 0.01f * CW);
        wall(W / 2 + CW / 2 + 0.01f * CW);
        // The order matters: both tubes hang from the hill, the catcher from the right tube, and
        // the turbine copies the catcher.
        place(floor, "elements/bottom_part.png", 1.f);
        floor.x = W / 2;
        floor.y = H / 2 - CH / 2 + floor.h / 2;
        attach(floor, "bottom_part", 0.1f, 0.15f, 0.3f, 64, 0xFFFF);
        place(hill, "elements/container.png", 1.f);
        hill.x = W / 2;
        // Only 0.15 of the hill's height separates its centre from the container's top, so its
        // upper 0.35 rises above the container.
        hill.y = H / 2 + CH / 2 - 0.15f * hill.h;
        attach(hill, "container", 0.f, 0.5f, 0.f, -1, -1);
        place(leftTube, "elements/left_tube.png", 0.549f);
        leftTube.x = W / 2 - CW / 2 + leftTube.w / 2;
        leftTube.y = hill.y - hill.h / 2 - leftTube.h / 2;
        attach(leftTube, "left_tube", 0.f, 0.15f, 0.2f, -1, -1);
        place(rightTube, "elements/right_tube_final.png", 0.09735f);
        rightTube.x = W / 2 + CW / 2 - rightTube.w / 2;
        // The right tube reaches up into the hill's picture by 0.14 of its own height, unlike the
        // left one, whose top meets the hill's lower edge.
        rightTube.y = hill.y - hill.h / 2 - 0.36f * rightTube.h;
        attach(rightTube, "right_tube_final", 0.5f, 0.5f, 0.f, 2, 4);
        place(catcher, "elements/catcher_final.png", 0.225f);
        catcher.x = W / 2 + CW / 2 - catcher.w / 2;
        // Puts the catcher's centre 0.04 tube heights below the lower end of the right tube.
        catcher.y = rightTube.y - 0.54f * rightTube.h;
        attach(catcher, "catcher_final", 0.f, 0.f, 0.5f, 2, 4);
        // Copies the position and scale, and for a moment the catcher's body pointer too; attach()
        // then gives the turbine a body of its own.
        turbine = catcher;
        attach(turbine, "turbina", 0.f, 0.f, 0.f, 8, 4, true);
    }

    Screen screen_;
    b2World world_;
    ValueMap shapes_;
};

// One screen for each resolution class. The first keeps the full width for its container, the
// other two are limited by their height.
const Screen kScreens[] = {
    {"phone_hd", 720, 1280, 768.f / (0.8f * 720), 2},
    {"tablet_hdr", 1536, 2048, 1536.f / 1536, 1},
    {"phone_sd", 320, 480, 320.f / (0.8f * 320), 4},
};

class PlayfieldGeometry : public ::testing::TestWithParam<Screen> {};

}  // namespace

TEST_P(PlayfieldGeometry, TheHillFunnelsEveryNewBallToTheTunnelMouth)
{
    Playfield field(GetParam());
    // The fixed seed gives the same sequence of random numbers on every run.
    std::mt19937 rng(7);
    // Balls start in a strip half a container wide. Side by side, 51 of them would need 2.04 CW,
    // so they start out overlapping and Box2D has to push them apart.
    std::uniform_real_distribution<float> rx(field.W / 2 - 0.35f * field.CW, field.W / 2 + 0.15f * field.CW);
    std::uniform_real_distribution<float> ry(field.H / 2 + 0.4825f * field.CH, field.H / 2 + 0.5f * field.CH);
    std::vector<b2Body*> balls;
    for (int i = 0; i < 51; ++i) balls.push_back(field.addBall(rx(rng), ry(rng)));

    // Stand-in for the tunnel: every 12 frames the ball in the doors box
    // nearest to the mouth is taken out of the world.
    const auto [lo, hi] = field.doors();
    // Distance is measured to the middle of the box's lower edge, the side facing the mouth.
    const b2Vec2 doorsAt(0.5f * (lo.x + hi.x), lo.y);
    int admitted = 0;
    const float hillBottom = field.hill.y - field.hill.h / 2;
    // At most 3600 frames, two minutes of motion, so a ball that is stuck ends the test as a
    // failure and not as an endless loop.
    for (int frame = 0; frame < 60 * 60 && !balls.empty(); ++frame) {
        field.frame();
        for (b2Body* b : balls) {
            ASSERT_GT(kPtm * b->GetPosition().y, hillBottom) << "a ball fell through the hill";
        }
        // At most one ball leaves in 12 frames, the first at frame 0, so all 51 need at least 601
        // frames.
        if (frame % 12) continue;
        auto best = balls.end();
        float bestDistance = 1e9f;
        for (auto it = balls.begin(); it != balls.end(); ++it) {
            if (!field.overlapsDoors(*it)) continue;
            const float d = (kPtm * (*it)->GetPosition() - doorsAt).Length();
            if (d < bestDistance) bestDistance = d, best = it;
        }
        if (best != balls.end()) {
            // The body goes before its list entry, as erasing the entry first would invalidate the
            // iterator that leads to it.
            field.world().DestroyBody(*best);
            balls.erase(best);
            ++admitted;
        }
    }
    EXPECT_EQ(admitted, 51) << "balls left resting on the hill";
    for (b2Body* b : balls) {
        const b2Vec2 p = kPtm * b->GetPosition();
        ADD_FAILURE() << "a ball rests at (" << (p.x - (field.W - field.CW) / 2) / field.CW << ", "
                      << (p.y - (field.H - field.CH) / 2) / field.CW << ") container widths";
    }
}

TEST_P(PlayfieldGeometry, AFiredBallLeavesTheTunnelExitWithoutTouchingTheTube)
{
    Playfield field(GetParam());
    const float strength = 0.01f * field.CW;  // metres per second
    // The angle is in degrees; power scales the sideways part of the speed and lift the upward
    // part.
    struct Shot {
        float angle, power, lift;
    };
    // The usual angles, and the steep boosted shot (more push sideways than up).
    for (const Shot& shot : {Shot{30, 1, 1}, Shot{45, 1, 1}, Shot{60, 1, 1}, Shot{75, 1, 1},
                             Shot{80, 3, 1.5f}, Shot{76, 2.25f, 1.5f}, Shot{7.5f, 1, 1}}) {
        SCOPED_TRACE(shot.angle);
        const b2Vec2 exit = field.tunnelExit();
        // Mask 123 has every bit up to 64 except 4, the balls' own category, so fired balls do not
        // meet each other.
        b2Body* ball = field.addBall(exit.x, exit.y, 123);
        const float a = shot.angle * b2_pi / 180;
        // Unequal factors bend the shot: 80 degrees with power 3 and lift 1.5 really leaves at
        // about 70.6 degrees.
        ball->SetLinearVelocity(
            b2Vec2(std::cos(a) * strength * shot.power, std::sin(a) * strength * shot.lift));
        for (int frame = 0; frame < 60; ++frame) {
            field.frame();
            ASSERT_FALSE(Playfield::touching(ball, field.leftTube.body)) << "the ball hit the tube";
        }
        // Clears the world for the next shot, which starts at the same exit.
        field.world().DestroyBody(ball);
    }
}

TEST_P(PlayfieldGeometry, BallsThatReachTheTargetFallOntoTheTurbine)
{
    Playfield field(GetParam());
    const float face = field.rightTube.x - field.rightTube.w / 2;
    const float top = field.catcher.y + field.catcher.h / 2;
    struct Throw {
        float x, y, vx;  // container widths from the right tube's face and the catcher's top; CW per second
    };
    // Straight down into the mouth, and bounced balls coming in from the left
    // that hit the tube's face above the catcher.
    for (const Throw& t : {Throw{-0.03f, 0.1f, 0}, Throw{-0.06f, 0.1f, 0}, Throw{-0.25f, 0.15f, 0.3f},
                           Throw{-0.35f, 0.25f, 0.45f}, Throw{-0.15f, 0.12f, 0.15f}}) {
        SCOPED_TRACE(t.x);
        b2Body* ball = field.addBall(face + t.x * field.CW, top + t.y * field.CW);
        // Turns container widths per second into metres per second: 0.3 on a 720-point container
        // is 6.75 m/s.
        ball->SetLinearVelocity(b2Vec2(t.vx * field.CW / kPtm, 0));
        bool scored = false;
        // Asked after every frame because the turbine is a sensor: the ball passes through it, and
        // the contact may be over by the end.
        for (int frame = 0; frame < 90 && !scored; ++frame) {
            field.frame();
            scored = Playfield::touching(ball, field.turbine.body);
        }
        EXPECT_TRUE(scored);
        field.world().DestroyBody(ball);
    }
}

TEST_P(PlayfieldGeometry, ABallThrownBackFromTheRightTubeRollsToTheMouth)
{
    Playfield field(GetParam());
    // Starts just left of the right tube's centre and above its top, moving left and slightly up.
    // At 720 x 1280 the speed is -9 m/s across and about 4.5 m/s up.
    const float x = field.rightTube.x - 0.05f * field.CW;
    const float y = field.rightTube.y + 0.5f * field.rightTube.h + 0.06f * field.CH;
    b2Body* ball = field.addBall(x, y);
    ball->SetLinearVelocity(b2Vec2(-0.0125f * field.CW, 0.0035f * field.CH));
    bool atMouth = false;
    // Allows twelve seconds of motion and stops at the first overlap, since the ball need not stay
    // in the doors box.
    for (int frame = 0; frame < 6 * 60 && !atMouth; ++frame) {
        field.frame();
        atMouth = field.overlapsDoors(ball);
    }
    EXPECT_TRUE(atMouth);
}

// Runs each test on every screen and ends its name with the screen's. GoogleTest accepts only
// letters, digits and underscores there, so new screen names must keep to those.
INSTANTIATE_TEST_SUITE_P(Screens, PlayfieldGeometry, ::testing::ValuesIn(kScreens),
                         [](const auto& info) { return std::string(info.param.name); });
