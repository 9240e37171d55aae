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
class Event;
class Scene;
class Sprite;
class Touch;
}  // namespace engine

class Ball;
class BouncePlatform;
class Gameplayb2dDelegate;
class PowerupBallsClone;
class PowerupCoin;
class PowerupEnlarge;
class PowerupLevelup;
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
    // A saved game brings back at most this many balls in play (a game doubles its
    // balls only so often) and, of the lost ones, the newest that still lie as bodies.
    static constexpr std::size_t kMaxRestoredBalls = 10 * kNewGameBalls;
    static constexpr std::size_t kMaxLostBodies = 50;
    // The platform's width, as a share of the container's: at the start, and the
    // narrowest that losing balls step by step takes it to.
    static constexpr float kStartPlatformShare = 0.15f;
    static constexpr float kNarrowestLossShare = 0.095f;
    // The platform shrinks at most this many times in a game.
    static constexpr int kMaxShrinks = 4;
    static constexpr const char* kShapeFile = "physics/physics.plist";

    static Gameplayb2d* create();
    // A scene holding a gameplay layer with its field built and a new game's balls.
    static engine::Scene* createScene();

    // One frame of the fixed 1/60 s, whatever time the frame took: the platform
    // follows the finger; unless paused the world steps, the tails follow their
    // balls, one ball may enter the tunnel and the queue moves; once started the
    // power-ups are rolled, a ball may be fired, fallen balls are lost, used
    // power-ups and lost balls beyond the cap are cleared, and the game ends when
    // no ball is left in play.
    void update(float dt) override;

    void collisionContactDidBegin(SPPhysicsSprite* a, SPPhysicsSprite* b, b2Vec2 p,
                                  SPPhysicsContact contact) override;
    void collisionContactDidEnd(SPPhysicsSprite* a, SPPhysicsSprite* b, b2Vec2 p,
                                SPPhysicsContact contact) override;
    // Every contact between a ball and one known object of the field.
    void collisionHandle(SPPhysicsSprite* a, SPPhysicsSprite* b, const SPPhysicsContact& contact, bool begin,
                         bool end);

    // Play begins: from now on balls are fired, power-ups appear and balls are lost.
    void game_start();
    // Ends the game once; the delegate hears of it.
    void game_over();
    // Readies the field for a continued game; the scene adds the balls first.
    void game_continue();
    // Back to the middle, sized for the balls in play.
    void refresh_platform();
    // Only the platform moves while paused.
    void on_pause();
    void on_resume();
    // Every ball in play takes the skin the player just picked.
    void refresh_balls_ui_by_shop();

    // The finger that drags the platform, forwarded by the scene's touch listener.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);

    // The turbine's lift: up the right tube and out over the hill.
    void move_ball_to_top(Ball* ball);
    // A text that floats up and fades.
    void add_info_label(const std::string& text, const engine::Color3B& color, const engine::Vec2& point,
                        float fontSize, float rise);
    // Two sparks off the platform where `ball` hit it.
    void do_platform_hit_explode(const engine::Vec2& point, Ball* ball);
    // Narrows the platform as balls are lost; `shrinkNow` takes a step at once
    // (a restored game) instead of every tenth loss.
    void refresh_platform_on_ball_lost(bool shrinkNow);

    // Power-ups: one of each kind at most; any other type does nothing.
    void add_powerup(int type);
    void add_coin();
    // Four sparks around `ball`.
    void do_powerup_levelup_hit(const engine::Vec2& point, Ball* ball, const engine::Color3B& color);
    // One gem (two when `isDouble`) flying off `point`.
    void gem_collect_effect(const engine::Vec2& point, bool isDouble);
    void add_powerup_levelup(const engine::Vec2& point, double value);

    // Restores the saved game into a freshly prepared layer, instead of
    // `game_load_new`.
    void game_load_from_save();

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
    // Closes the slit between each side wall and the parts that stand on the
    // container's edge: a crowd pressing on those parts pushes balls deep into their
    // thin outer sides, and a ball pushed out at the back stuck in the slit, half off
    // the screen. Once the parts are built.
    void seal_side_walls();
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
    PowerupLevelup* getLevelup() const { return levelup.get(); }
    PowerupEnlarge* getEnlarge() const { return enlarge.get(); }
    PowerupBallsClone* getClone() const { return clone.get(); }
    PowerupCoin* getCoin() const { return coin.get(); }
    // The floor line below which a ball in play is lost.
    float getLossLine() const;

protected:
    Gameplayb2d();
    ~Gameplayb2d() override;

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
    // A box of the walls' material on `wall`'s body, centred at `centre` from the body.
    void add_wall_box(SPPhysicsSprite* wall, const engine::Size& size, const engine::Vec2& centre);
    void add_platform();
    void add_fan();
    void add_arrows();
    // The tunnel's 19 points through the tube, in this layer's coordinates.
    std::vector<engine::Vec2> tunnel_path() const;
    // A position in the top strip of the container.
    engine::Vec2 random_point_in_top_strip();
    engine::Size container_size();

    // The steps of a frame.
    void drag_platform();
    void roll_powerups();
    void lose_fallen_balls();
    void clear_powerups();
    void cap_lost_balls();
    void sweep_balls();

    // The effects of a ball on each power-up.
    void collect_coin(Ball* ball, const engine::Vec2& point);
    void level_up(Ball* ball, const engine::Vec2& point);
    void clone_ball(Ball* ball, const engine::Vec2& point);
    void enlarge_ball(Ball* ball);
    // A ball born from a clone or a split: shot off to the right, past other balls.
    void launch_new_ball(Ball* ball);
    // Where the next power-up appears.
    engine::Vec2 powerup_position();
    // Scales a new power-up, gives it its sensor body and lets it grow in.
    void place_powerup(SPPhysicsSprite* powerup, float& normalScale, int tag, std::uint16_t category,
                       std::uint16_t mask, bool activeAtOnce);
    void set_platform_width_share(float share);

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
    engine::RefPtr<PowerupLevelup> levelup;
    engine::RefPtr<PowerupEnlarge> enlarge;
    engine::RefPtr<PowerupBallsClone> clone;
    engine::RefPtr<PowerupCoin> coin;
};
