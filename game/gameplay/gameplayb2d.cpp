/*
 * Builds the playfield out of sprites paired with static Box2D bodies, fills it with balls, and
 * moves balls through the tube. Construction runs once, in a fixed order, because later parts take
 * their positions from earlier ones and the layer is only scheduled for updates when all of them
 * stand. Sizes and places are shares of the container, in points, and are divided by the
 * points-per-metre ratio where they enter Box2D. In play, one step hands a ball at the doors to
 * the tunnel and another fires the ball waiting at the exit. The two steps share the `balls` list
 * and the in-tunnel and can-fire flags on the balls.
 */
#include "game/gameplay/gameplayb2d.h"

#include <algorithm>
#include <cmath>

#include "engine/action/actions.h"
#include "engine/base/random.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "game/gameplay/ball.h"
#include "game/gameplay/bounce_platform.h"
#include "game/gameplay/physics_shape_cache.h"
#include "game/gameplay/powerup_balls_clone.h"
#include "game/gameplay/powerup_coin.h"
#include "game/gameplay/powerup_enlarge.h"
#include "game/gameplay/powerup_levelup.h"
#include "game/platform/sound_director.h"

namespace {

using engine::Vec2;

// Points per metre. Positions and box sizes in this layer are in points and must be divided by
// this before they reach Box2D.
constexpr float kPtm = SPPhysicsLayer::PTM_RATIO;
// What one call of the firing step takes off the launcher's wait, so that step has to run once per
// fixed step for the waits to last their real time.
constexpr float kStep = engine::Director::kFixedStep;

const engine::Color3B kPartGrey(86, 86, 86);
const engine::Color3B kFloorGrey(42, 42, 42);
const engine::Color3B kFanGrey(40, 40, 40);
const engine::Color3B kArrowGrey(57, 57, 57);
const engine::Color3B kArrowLit(110, 110, 110);

// A fired ball spins a little as it leaves.
constexpr float kShotSpin = 2.5f;
// Side walls are this thick, in container widths: a ball's width.
constexpr float kSideWallThickness = 0.04f;
// The slit between a side wall and the parts on the container's edge is closed from
// a ball's radius above the lowest of those parts, in container widths.
constexpr float kSealClearance = 0.02f;

// Scales evenly, so the height keeps the picture's proportions: a picture 200 wide asked to be 50
// gets 0.25 both ways. A node without a width keeps its scale instead of dividing by zero.
void scaleToWidth(engine::Node* node, float width)
{
    const float own = node->getContentSize().width;
    if (own > 0.f) node->setScale(width / own);
}

// One cycle lasts 0.1 + 0.2 + 0.1 + 0.4 = 0.8 seconds and ends on the grey the arrows start with,
// so the loop has no visible seam. Each call builds a new action, since every arrow runs its own.
engine::Action* blinkForever()
{
    return engine::RepeatForever::create(engine::Sequence::create(
        engine::TintTo::create(0.1f, kArrowLit), engine::DelayTime::create(0.2f),
        engine::TintTo::create(0.1f, kArrowGrey), engine::DelayTime::create(0.4f), nullptr));
}

}  // namespace

Gameplayb2d* Gameplayb2d::create()
{
    auto* layer = new Gameplayb2d();
    if (!layer->init()) {
        // Not yet autoreleased at this point, so a layer that failed to initialise is deleted
        // directly.
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

Gameplayb2d::Gameplayb2d() = default;
Gameplayb2d::~Gameplayb2d() = default;

// The field is prepared before the balls are added, because a ball needs the world and the
// container's size. If the layer can't be made the scene comes back empty, and a null scene comes
// back as null.
engine::Scene* Gameplayb2d::createScene()
{
    engine::Scene* scene = engine::Scene::create();
    Gameplayb2d* layer = create();
    if (!scene || !layer) return scene;
    scene->addChild(layer, 1);
    layer->game_prepare();
    layer->game_load_new();
    return scene;
}

engine::Size Gameplayb2d::container_size()
{
    return getContainer()->getContentSize();
}

b2Vec2 Gameplayb2d::getNormalGravity()
{
    // Gravity grows with the container, so a fall looks the same on a small and a large screen: a
    // height of 1000 points gives -10, downwards.
    return b2Vec2(0.f, -0.01f * container_size().height);
}

// The order matters: the tube and the target hang from the hill, and the seals need both the walls
// and the lowest parts on the two edges. Moving a step ahead of what it measures would read a part
// that isn't there yet.
void Gameplayb2d::game_prepare()
{
    world->SetGravity(getNormalGravity());
    add_side_walls();
    add_floor();
    add_hill();
    add_left_tube();
    add_target();
    seal_side_walls();
    add_platform();

    fireLogic = std::make_unique<FireLogic>();
    fireLogic->prepare_on_launch();
    // Shot strength follows the container's width as gravity follows its height; 800 points give
    // 8.
    fireLogic->setBallShootStrenght(0.01f * container_size().width);

    scheduleUpdate();
}

// `x` is the centre of the sprite, and the half of the screen it falls in decides which way is
// outwards. The sprite is fully transparent; the wall acts only through its body.
SPPhysicsSprite* Gameplayb2d::add_side_wall(float x, int tag)
{
    const engine::Size size(0.01f * container_size().width, 1.25f * getContentSize().height);
    SPPhysicsSprite* wall = SPPhysicsSprite::create();
    wall->setContentSize(size);
    wall->setPosition(x, getContentSize().height / 2.f);
    wall->setColor(engine::Color3B::RED);
    wall->setOpacity(0);
    wall->setTag(tag);
    addChild(wall, 0);

    // A plain box: the sprite follows the body, which never moves. The box is as thick
    // as a ball and grows outwards from the sprite's inner face: with no continuous
    // collision a ball must never get past the middle of a wall in one step, and a wall
    // thinner than a ball left too little for the fastest balls of a crowded field.
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position.Set(wall->getPositionX() / kPtm, wall->getPositionY() / kPtm);
    wall->setBody(world->CreateBody(&def));
    // With a container 1000 wide the sprite is 10 thick and the box 40. Shifting the box by (40 -
    // 10) / 2 = 15 outwards makes it span from 35 outside the centre to 5 inside it, so the inner
    // face stays where the sprite's is.
    const float thickness = std::max(size.width, kSideWallThickness * container_size().width);
    const float outwards = x < getContentSize().width / 2.f ? -1.f : 1.f;
    add_wall_box(wall, engine::Size(thickness, size.height),
                 Vec2(outwards * (thickness - size.width) / 2.f, 0.f));
    return wall;
}

// `size` and `centre` are in points, and `centre` is relative to the wall's body, which must
// already exist. A wall can carry several boxes, as the seals are added to the same body.
void Gameplayb2d::add_wall_box(SPPhysicsSprite* wall, const engine::Size& size, const Vec2& centre)
{
    b2PolygonShape box;
    // SetAsBox takes half the width and half the height.
    box.SetAsBox(size.width / 2.f / kPtm, size.height / 2.f / kPtm, b2Vec2(centre.x / kPtm, centre.y / kPtm),
                 0.f);
    b2FixtureDef fixture;
    fixture.shape = &box;
    fixture.density = 0.f;
    // No friction and full restitution: with Box2D's default mixing a ball keeps its speed along
    // the wall and bounces off with the speed it came in at.
    fixture.friction = 0.f;
    fixture.restitution = 1.f;
    fixture.filter.categoryBits = kCategoryBounds;
    fixture.filter.maskBits = 0xFFFF;
    // Box2D copies the shape into the fixture, so the local box may go out of scope afterwards.
    wall->getBody()->CreateFixture(&fixture);
}

void Gameplayb2d::seal_side_walls()
{
    if (!leftWall || !rightWall || !leftTube || !catcher) return;
    const float middle = getContentSize().width / 2.f;
    const float cw = container_size().width;
    struct Seal {
        SPPhysicsSprite* wall;
        float edge;    // the container's edge, where the parts stand
        float bottom;  // of the lowest part standing on it
    };
    // A little above that part's lower corner: a ball in the open field below, squeezed
    // between the wall and the corner, meets the part's own corner and material and
    // never the seal's.
    const float clear = kSealClearance * cw;
    const Seal seals[] = {
        {leftWall.get(), middle - cw / 2.f, leftTube->getBoundingBox().getMinY() + clear},
        {rightWall.get(), middle + cw / 2.f, catcher->getBoundingBox().getMinY() + clear},
    };
    for (const Seal& seal : seals) {
        if (!seal.wall->getBody()) continue;
        const Vec2 at = seal.wall->getPosition();
        const engine::Size wall = seal.wall->getContentSize();
        // The face is the side of the wall turned towards the container. For a container 1000 wide
        // starting at 0, the left wall's centre is at -10 and its face at -5, so the seal fills
        // the 5 points up to the edge at 0.
        const float face = at.x + (seal.edge > at.x ? 0.5f : -0.5f) * wall.width;
        const float top = at.y + wall.height / 2.f;
        // In the wall body's own coordinates, from the wall's face to the edge and up to
        // the wall's top.
        add_wall_box(seal.wall, engine::Size(std::abs(seal.edge - face), top - seal.bottom),
                     Vec2((face + seal.edge) / 2.f - at.x, (seal.bottom + top) / 2.f - at.y));
    }
}

void Gameplayb2d::add_side_walls()
{
    const float w = getContentSize().width;
    const float cw = container_size().width;
    // Just outside the container on either side, and taller than the screen, so
    // that no ball ever leaves sideways.
    leftWall = add_side_wall(w / 2.f - cw / 2.f - 0.01f * cw, kTagLeftWall);
    // The centre is 0.01 of the width outside the edge and the sprite only half of that reaches
    // back, which leaves the slit of 0.005 that the seals close higher up.
    rightWall = add_side_wall(w / 2.f + cw / 2.f + 0.01f * cw, kTagRightWall);
}

// Returns the part scaled but not placed. The caller positions it by its bounding box, which
// already has the final size, and only then gives it a body.
SPPhysicsSprite* Gameplayb2d::add_part(const std::string& picture, float widthShare, int tag)
{
    SPPhysicsSprite* part = SPPhysicsSprite::create();
    part->setTexture(picture);
    scaleToWidth(part, widthShare * container_size().width);
    part->setTag(tag);
    addChild(part, 0);
    return part;
}

void Gameplayb2d::add_shape_body(SPPhysicsSprite* part, const std::string& shapeName,
                                 const Material& material, const Filter* filter, bool sensor)
{
    b2BodyDef def;
    def.type = b2_staticBody;
    // The body is created where the part stands now, so the part has to be positioned before this
    // call.
    def.position.Set(part->getPositionX() / kPtm, part->getPositionY() / kPtm);
    part->setBody(world->CreateBody(&def));
    part->body_follows_sprite = true;
    PhysicsShapeCache::sharedPhysicsShapeCache()->addShapesWitNameAndSprite(kShapeFile, shapeName, part);

    // A named shape may consist of several fixtures, and each gets the same material. Changing the
    // density needs no mass update here, because a static body has no mass.
    for (b2Fixture* fixture = part->getBody()->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
        fixture->SetDensity(material.density);
        fixture->SetFriction(material.friction);
        fixture->SetRestitution(material.restitution);
        if (sensor) fixture->SetSensor(true);
        // Without a filter the fixtures keep the one they were created with. With one, only
        // category and mask are replaced in the copy, so the group index survives.
        if (filter) {
            b2Filter data = fixture->GetFilterData();
            data.categoryBits = filter->category;
            data.maskBits = filter->mask;
            fixture->SetFilterData(data);
        }
    }
}

void Gameplayb2d::add_floor()
{
    const engine::Size size = getContentSize();
    const engine::Size box = container_size();
    floor = add_part("elements/bottom_part.png", 1.f, kTagFloor);
    floor->setColor(kFloorGrey);
    // Resting on the container's bottom edge.
    floor->setPosition(size.width / 2.f,
                       size.height / 2.f - box.height / 2.f + floor->getBoundingBox().size.height / 2.f);
    const Filter bounds{kCategoryBounds, 0xFFFF};
    add_shape_body(floor.get(), "bottom_part", {0.1f, 0.15f, 0.3f}, &bounds);
}

void Gameplayb2d::add_hill()
{
    const engine::Size size = getContentSize();
    const engine::Size box = container_size();
    hill = add_part("elements/container.png", 1.f, kTagHill);
    hill->setColor(kPartGrey);
    // The centre sits 0.15 of the hill's height below the container's top, so the upper 0.35 of
    // the picture rises above that edge.
    hill->setPosition(size.width / 2.f,
                      size.height / 2.f + box.height / 2.f - 0.15f * hill->getBoundingBox().size.height);
    add_shape_body(hill.get(), "container", {0.f, 0.5f, 0.f}, nullptr);
}

void Gameplayb2d::add_left_tube()
{
    const engine::Size size = getContentSize();
    const engine::Size box = container_size();
    leftTube = add_part("elements/left_tube.png", 0.549f, engine::Node::INVALID_TAG);
    leftTube->setColor(kPartGrey);
    // Only the sizes of these two boxes are used, so it doesn't matter that the tube hasn't been
    // placed yet.
    const engine::Rect tube = leftTube->getBoundingBox();
    const engine::Rect top = hill->getBoundingBox();
    // Flush with the container's left edge, right under the hill.
    leftTube->setPosition(size.width / 2.f - box.width / 2.f + tube.size.width / 2.f,
                          hill->getPositionY() - top.size.height / 2.f - tube.size.height / 2.f);
    add_shape_body(leftTube.get(), "left_tube", {0.f, 0.15f, 0.2f}, nullptr);

    tunnel = std::make_unique<BallsTunnel>();
    tunnel->setMoveSpeed(box.width);
    // The path is worked out through the tube's transform, so this must come after the tube has
    // its position and scale.
    tunnel->setPath(tunnel_path());
    tunnel->prepare();

    // The doors sit just above the mouth. The lift is measured in the tube
    // picture's own units, not scaled with it.
    const float m = 0.093f * leftTube->getContentSize().width;
    const Vec2 mouth = tunnel->getPath().front();
    add_doors(Vec2(mouth.x, mouth.y + 0.75f * m));
}

// Gives 3 + 6 + 2 + 6 + 2 = 19 points, and so room for 19 queued balls. Along the straight runs
// they are `m` apart: 0.093 of a tube 0.549 container widths wide is about 0.051, a little more
// than a ball's 0.04, so waiting balls don't overlap.
std::vector<Vec2> Gameplayb2d::tunnel_path() const
{
    const engine::Size picture = leftTube->getContentSize();
    const float w = picture.width;
    const float h = picture.height;
    const float m = 0.093f * w;

    // From the mouth at the upper right, left along the top, down the left side,
    // to the exit at the lower left; in the picture's own coordinates.
    std::vector<Vec2> points;
    points.reserve(19);
    points.emplace_back(0.91f * w, 0.975f * h);
    points.emplace_back(0.885f * w, 0.9f * h);
    points.emplace_back(0.8f * w, 0.875f * h);
    for (int k = 1; k <= 6; ++k) points.emplace_back(0.8f * w - static_cast<float>(k) * m, 0.875f * h);
    // Rounds the corner: from 0.242w at the last point of the top run, x goes to about 0.139w and
    // then 0.086w while the height drops from 0.875h to 0.785h.
    points.emplace_back(0.79f * w - 7.f * m, 0.86f * h);
    points.emplace_back(0.086f * w, 0.785f * h);
    for (int k = 1; k <= 6; ++k) points.emplace_back(0.086f * w, 0.785f * h - static_cast<float>(k) * m);
    points.emplace_back(0.11f * w, 0.785f * h - 7.f * m);
    points.emplace_back(0.2f * w, 0.0875f * h);

    // Balls are children of this layer, so the path must be in its coordinates. The points are
    // converted once; moving or scaling the tube later would leave the path behind.
    for (Vec2& point : points) point = convertToNodeSpace(leftTube->convertToWorldSpace(point));
    return points;
}

// An invisible rectangle that serves only as the area in which a ball counts as having reached the
// tunnel. `point` is the middle of its lower edge.
void Gameplayb2d::add_doors(const Vec2& point)
{
    const float cw = container_size().width;
    SPPhysicsSprite* box = SPPhysicsSprite::create();
    box->setTextureRect(engine::Rect(0.f, 0.f, 0.125f * cw, 0.05f * cw));
    box->setPosition(point.x, point.y + box->getContentSize().height / 2.f);
    box->setOpacity(0);
    addChild(box, 0);
    doors = box;
}

void Gameplayb2d::add_target()
{
    const engine::Size size = getContentSize();
    const engine::Size box = container_size();
    const float right = size.width / 2.f + box.width / 2.f;
    const float hillBottom = hill->getPositionY() - hill->getBoundingBox().size.height / 2.f;
    // Only balls touch the target.
    const Filter target{kCategoryTarget, Ball::kCategory};

    rightTube = add_part("elements/right_tube_final.png", 0.09735f, kTagRightTube);
    rightTube->setColor(kPartGrey);
    const engine::Size tube = rightTube->getBoundingBox().size;
    // The tube's centre is 0.36 of its height below the hill, so its top 0.14 overlaps the hill
    // and no gap shows between them.
    rightTube->setPosition(right - tube.width / 2.f, hillBottom - 0.36f * tube.height);
    add_shape_body(rightTube.get(), "right_tube_final", {0.5f, 0.5f, 0.f}, &target);

    catcher = add_part("elements/catcher_final.png", 0.225f, kTagCatcher);
    catcher->setPosition(right - catcher->getBoundingBox().size.width / 2.f,
                         rightTube->getPositionY() - 0.54f * tube.height);
    add_shape_body(catcher.get(), "catcher_final", {0.f, 0.f, 0.5f}, &target);

    add_fan();

    turbine = SPPhysicsSprite::create();
    // Given the catcher's content size, width share and position, so that the sensor shape lies
    // over the catcher. As a sensor it reports balls without deflecting them.
    turbine->setContentSize(catcher->getContentSize());
    scaleToWidth(turbine.get(), 0.225f * box.width);
    turbine->setPosition(catcher->getPosition());
    turbine->setOpacity(0);
    turbine->setTag(kTagTurbine);
    addChild(turbine.get(), 0);
    const Filter sensor{kCategoryTurbine, Ball::kCategory};
    add_shape_body(turbine.get(), "turbina", {0.f, 0.f, 0.f}, &sensor, true);

    add_arrows();
}

void Gameplayb2d::add_fan()
{
    fan = engine::Sprite::create("ventiliator.png");
    fan->setColor(kFanGrey);
    scaleToWidth(fan.get(), 0.1f * container_size().width);
    fan->setPosition(catcher->getPositionX(),
                     catcher->getPositionY() - 0.1f * catcher->getBoundingBox().size.height);
    addChild(fan.get(), 0);
    // A relative turn, so each repeat carries on from the last angle: 130 degrees in 0.2 seconds,
    // or 650 a second.
    fan->runAction(engine::RepeatForever::create(engine::RotateBy::create(0.2f, -130.f)));
}

void Gameplayb2d::add_arrows()
{
    const float tubeBottom = rightTube->getPositionY() - rightTube->getBoundingBox().size.height / 2.f;
    // The arrows start 0, 0.2 and 0.4 seconds in. The delay stays outside the repeated blink, so
    // it happens once and the offset between arrows holds from cycle to cycle.
    for (int i = 0; i < 3; ++i) {
        engine::Sprite* arrow = engine::Sprite::create("triangle.png");
        arrow->setColor(kArrowGrey);
        scaleToWidth(arrow, 0.03f * container_size().width);
        const float h = arrow->getBoundingBox().size.height;
        arrow->setPosition(rightTube->getPositionX(),
                           tubeBottom + 0.6f * h + 1.85f * h * static_cast<float>(i));
        addChild(arrow, 0);
        arrows.emplace_back(arrow);

        // One after the other, upwards: the way the balls are carried.
        arrow->runAction(engine::Sequence::create(
            engine::DelayTime::create(0.2f * static_cast<float>(i)),
            engine::CallFuncN::create([](engine::Node* node) { node->runAction(blinkForever()); }), nullptr));
    }
}

void Gameplayb2d::add_platform()
{
    const engine::Size size = getContentSize();
    const engine::Size box = container_size();
    // Must agree with the width share passed to the platform below, since later resizing starts
    // from this value.
    state.platform_scale_percents = 0.15f;
    platform =
        BouncePlatform::createWithSize(world.get(), engine::Size(0.15f * box.width, 0.015f * box.height));
    if (!platform) return;
    platform->setPosition(size.width / 2.f, size.height / 2.f - 0.17f * box.height);
    // The body was made before the sprite got its place, so it is put there at once rather than
    // left at its old position.
    platform->setBodyPosition(platform->getPosition());
    addChild(platform.get(), 10);
    state.platform_base_x = platform->getPositionX();
}

// Spans the top 0.0175 of the container's height and leans left: in a container 1000 wide centred
// on 500, x runs from 150 to 650. The two draws are separate statements, so x is always drawn
// before y and a seeded game repeats its points.
Vec2 Gameplayb2d::random_point_in_top_strip()
{
    const engine::Size size = getContentSize();
    const engine::Size box = container_size();
    const float x =
        engine::random::real(size.width / 2.f - 0.35f * box.width, size.width / 2.f + 0.15f * box.width);
    const float y =
        engine::random::real(size.height / 2.f + 0.4825f * box.height, size.height / 2.f + 0.5f * box.height);
    return Vec2(x, y);
}

void Gameplayb2d::game_load_new()
{
    for (int i = 0; i < kNewGameBalls; ++i) addBall(random_point_in_top_strip());
}

// Returns null if the ball can't be made. A ball is scaled to 0.04 of the container's width, so a
// picture 50 wide in a container of 1000 gets 0.8, and it is prepared only once its position and
// scale are set.
Ball* Gameplayb2d::addBall(const Vec2& point)
{
    Ball* ball = Ball::create();
    if (!ball) return nullptr;
    addChild(ball, 0, Ball::kTag);
    ball->setPosition(point);
    const float scale = 0.04f * container_size().width / ball->getContentSize().width;
    ball->setScale(scale);
    ball->setDefault_scale(scale);
    ball->prepare(world.get());
    // The tunnel steps search this list, so a ball added only as a child would never be admitted
    // or fired.
    balls.emplace_back(ball);
    return ball;
}

// Placement 0 scatters the balls over the top strip, 1 drops them near the middle with a shift of
// a few points at most, and any other value puts them all on one fixed point. A ball that can't be
// made is skipped and the rest still follow.
void Gameplayb2d::add_additional_balls(int count, int level, int placement)
{
    const engine::Size size = getContentSize();
    const engine::Size box = container_size();
    for (int i = 0; i < count; ++i) {
        Vec2 point;
        if (placement == 0) {
            point = random_point_in_top_strip();
        } else if (placement == 1) {
            const int r1 = engine::random::range(0, 2);
            const int r2 = engine::random::range(0, 2);
            point = Vec2(size.width / 2.f + static_cast<float>(r1),
                         size.height / 2.f + 0.425f * box.height + static_cast<float>(r2));
        } else {
            point = Vec2(size.width / 2.f, size.height / 2.f + 0.485f * box.height);
        }
        Ball* ball = addBall(point);
        if (!ball) continue;
        ball->setLevel(level);
        // The look has to be refreshed after the level is set, as addBall knows nothing of the
        // level.
        ball->update_ui_by_level();
    }
}

// Offers at most one ball to the tunnel per call, even when several touch the doors.
void Gameplayb2d::admit_ball_to_tunnel()
{
    if (!tunnel || !doors) return;
    const engine::Rect mouth = doors->getBoundingBox();
    const Vec2 doorsAt = doors->getPosition();
    // Every ball but the first is measured from a little below the doors.
    const Vec2 belowDoors(doorsAt.x, doorsAt.y - 0.4f * doors->getContentSize().height);

    Ball* chosen = nullptr;
    int chosenDistance = 0;
    bool first = true;
    for (const auto& ball : balls) {
        // Without the in-tunnel test, a queued ball still near the doors would be queued a second
        // time.
        if (ball->getInTunnel() || !ball->getBoundingBox().intersectsRect(mouth)) continue;
        // Distances are cut to whole points, so 12.7 and 12.2 tie at 12 and the ball earlier in
        // the list is kept.
        const int distance = static_cast<int>(ball->getPosition().distance(first ? doorsAt : belowDoors));
        if (first || distance < chosenDistance) {
            chosen = ball.get();
            chosenDistance = distance;
        }
        first = false;
    }
    // Not forced, so a full tunnel or a taken mouth turns the ball away. It then simply stays on
    // the field and can be chosen again on a later call.
    if (chosen) tunnel->add_ball_to_tunnel(chosen, false);
}

void Gameplayb2d::shoot_ball_from_tunnel()
{
    if (!fireLogic || !tunnel) return;
    fireLogic->update(kStep);
    // Passed on before the shot, because both the velocity and the next wait depend on the score.
    fireLogic->setGameScore(state.Score);
    if (fireLogic->getWaitTime() > 0.f) return;

    Ball* ball = nullptr;
    for (const auto& candidate : balls) {
        if (candidate->getCanFireFromTunnel()) {
            ball = candidate.get();
            break;
        }
    }
    if (!ball) return;
    // Left set, this flag would make the same ball fire again. Clearing the in-tunnel flag lets
    // the ball enter the tunnel again when it next reaches the doors.
    ball->setCanFireFromTunnel(false);
    ball->setInTunnel(false);
    // Drops the head of the queue without being told which ball was fired, so the ready ball has
    // to be that head.
    tunnel->remove_first_ball();

    b2Body* body = ball->getBody();
    if (!body) return;
    // Undoes what the tunnel did on entry: the body was switched off and made to follow the
    // sprite, and now it has to lead again.
    body->SetEnabled(true);
    ball->body_follows_sprite = false;
    // Clears the speed the ball had when it entered, which would otherwise add to the shot.
    body->SetLinearVelocity(b2Vec2(0.f, 0.f));
    ball->setTailVisible(true);

    // A fired ball no longer touches other balls.
    for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
        b2Filter filter = fixture->GetFilterData();
        filter.maskBits = Ball::kMaskFired;
        fixture->SetFilterData(filter);
    }
    ball->setDefault_bits(Ball::kMaskFired);

    const Vec2 velocity = fireLogic->get_ball_shoot_impulse();
    // An impulse changes velocity by impulse / mass, so multiplying by the mass makes the shot
    // independent of it: mass 0.5 and velocity 8 give an impulse of 4, and 4 / 0.5 is 8 again.
    const float mass = body->GetMass();
    body->ApplyLinearImpulse(b2Vec2(velocity.x * mass, velocity.y * mass), body->GetPosition(), true);
    // Set after the impulse, so it replaces any spin the impulse may have caused.
    body->SetAngularVelocity(kShotSpin);

    SoundDirector::playSound(SOUND_BALL_DISPENSE);
    // Sets the next wait or starts a burst, so it comes only after this shot's velocity has been
    // drawn.
    fireLogic->did_shoot_ball();
}
