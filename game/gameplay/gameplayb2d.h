#pragma once

#include <box2d/box2d.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/ref_ptr.h"
#include "game/gameplay/balls_tunnel.h"
#include "game/gameplay/fire_logic.h"
#include "game/gameplay/gameplay_data_model.h"
#include "game/gameplay/sp_physics_layer.h"

namespace engine {
class Scene;
class Sprite;
}  // namespace engine

class Ball;
class BouncePlatform;
class Gameplayb2dDelegate;
class SPPhysicsSprite;

// The gameplay layer: the whole playfield on one physics layer. Balls fall from
// the top onto the hill, roll into the left tube and queue in its tunnel; the
// launcher fires them up into the field; the platform bounces them into the
// catcher on the right, whose turbine scores them. Everything is sized from the
// container (CW x CH), the 1 : 1.77 box centred in the layer.
class Gameplayb2d : public SPPhysicsLayer {
public:
    // Tags of the field's parts.
    static constexpr int kTagLeftWall = 1;
    static constexpr int kTagRightWall = 2;
    static constexpr int kTagHill = 3;
    static constexpr int kTagRightTube = 5;
    static constexpr int kTagCatcher = 6;
    static constexpr int kTagTurbine = 7;
    static constexpr int kTagFloor = 13;
    // Collision categories of the field's parts (balls are 4, the platform 1 and 32).
    static constexpr std::uint16_t kCategoryTarget = 2;
    static constexpr std::uint16_t kCategoryTurbine = 8;
    static constexpr std::uint16_t kCategoryBounds = 64;
    // A new game starts with this many balls.
    static constexpr int kNewGameBalls = 51;
    static constexpr const char* kShapeFile = "physics/physics.plist";

    static Gameplayb2d* create();
    // A scene holding a gameplay layer with its field built and a new game's balls.
    static engine::Scene* createScene();

    // One frame of the fixed 1/60 s, whatever time the frame took: the world steps,
    // the tails follow their balls, one ball may enter the tunnel and the queue moves.
    void update(float dt) override;

    virtual int getScore() const { return state.Score; }
    virtual void setScore(int value) { state.Score = value; }
    virtual int getScoreIncreasedTimes() const { return state.ScoreIncreasedTimes; }
    virtual void setScoreIncreasedTimes(int value) { state.ScoreIncreasedTimes = value; }

    // Builds the field: gravity, walls, floor, hill, left tube with the tunnel,
    // target, platform and launcher. Once, after the layer joined its scene.
    void game_prepare();
    // Gravity in metres per second squared, from the container's height.
    b2Vec2 getNormalGravity();

    void add_side_walls();
    void add_floor();
    void add_hill();
    // The tube, the tunnel's path through it and the doors at its mouth.
    void add_left_tube();
    // The box at the tunnel's mouth; a ball overlapping it may enter.
    void add_doors(const engine::Vec2& point);
    // Right tube, catcher, fan, turbine sensor and the blinking arrows.
    void add_target();

    // The balls of a new game, dropped in the strip along the top.
    void game_load_new();
    // A fresh level-0 ball at `point`, in play; null when the ball picture is missing.
    Ball* addBall(const engine::Vec2& point);
    // `count` balls of `level`: placement 0 anywhere in the top strip, 1 just above
    // the middle of the hill, anything else at the top centre.
    void add_additional_balls(int count, int level, int placement);

    // Offers the tunnel the ball in the tunnel's mouth that is closest to it.
    void admit_ball_to_tunnel();
    // The launcher's step: counts its wait down and, once it is over, fires the
    // first ball waiting at the tunnel's exit.
    void shoot_ball_from_tunnel();

    Gameplayb2dDelegate* getDelegate() const { return delegate; }
    void setDelegate(Gameplayb2dDelegate* value) { delegate = value; }

    GameplayDataModel& getState() { return state; }
    const GameplayDataModel& getState() const { return state; }
    BouncePlatform* getPlatform() const { return platform.get(); }
    SPPhysicsSprite* getDoors() const { return doors.get(); }
    SPPhysicsSprite* getLeftWall() const { return leftWall.get(); }
    SPPhysicsSprite* getRightWall() const { return rightWall.get(); }
    SPPhysicsSprite* getFloor() const { return floor.get(); }
    SPPhysicsSprite* getHill() const { return hill.get(); }
    SPPhysicsSprite* getLeftTube() const { return leftTube.get(); }
    SPPhysicsSprite* getRightTube() const { return rightTube.get(); }
    SPPhysicsSprite* getCatcher() const { return catcher.get(); }
    SPPhysicsSprite* getTurbine() const { return turbine.get(); }
    engine::Sprite* getFan() const { return fan.get(); }
    const std::vector<engine::RefPtr<engine::Sprite>>& getArrows() const { return arrows; }
    BallsTunnel* getTunnel() const { return tunnel.get(); }
    FireLogic* getFireLogic() const { return fireLogic.get(); }
    const std::vector<engine::RefPtr<Ball>>& getBalls() const { return balls; }
    const std::vector<engine::RefPtr<Ball>>& getLostBalls() const { return lostBalls; }

protected:
    Gameplayb2d() = default;
    ~Gameplayb2d() override = default;

private:
    struct Material {
        float density;
        float friction;
        float restitution;
    };
    struct Filter {
        std::uint16_t category;
        std::uint16_t mask;
    };

    // A part of the field with `picture`, `widthShare` of CW wide, added at z 0.
    SPPhysicsSprite* add_part(const std::string& picture, float widthShare, int tag);
    // Gives `part` a static body that follows it, with the outline `shapeName`, and
    // sets the material, and the filter when given, of every fixture.
    void add_shape_body(SPPhysicsSprite* part, const std::string& shapeName, const Material& material,
                        const Filter* filter, bool sensor = false);
    SPPhysicsSprite* add_side_wall(float x, int tag);
    void add_platform();
    void add_fan();
    void add_arrows();
    // The tunnel's 19 points through the tube, in this layer's coordinates.
    std::vector<engine::Vec2> tunnel_path() const;
    // A position in the top strip of the container.
    engine::Vec2 random_point_in_top_strip() const;
    engine::Size container_size();

    GameplayDataModel state;
    Gameplayb2dDelegate* delegate = nullptr;

    engine::RefPtr<BouncePlatform> platform;
    engine::RefPtr<SPPhysicsSprite> doors;
    engine::RefPtr<SPPhysicsSprite> leftWall;
    engine::RefPtr<SPPhysicsSprite> rightWall;
    engine::RefPtr<SPPhysicsSprite> floor;
    engine::RefPtr<SPPhysicsSprite> hill;
    engine::RefPtr<SPPhysicsSprite> leftTube;
    engine::RefPtr<SPPhysicsSprite> rightTube;
    engine::RefPtr<SPPhysicsSprite> catcher;
    engine::RefPtr<SPPhysicsSprite> turbine;
    engine::RefPtr<engine::Sprite> fan;
    std::vector<engine::RefPtr<engine::Sprite>> arrows;
    std::unique_ptr<BallsTunnel> tunnel;
    std::unique_ptr<FireLogic> fireLogic;
    std::vector<engine::RefPtr<Ball>> balls;
    std::vector<engine::RefPtr<Ball>> lostBalls;
};
