#pragma once

#include <box2d/box2d.h>

#include <vector>

#include "engine/base/geometry.h"
#include "game/gameplay/gameplayb2d.h"
#include "game/gameplay/gameplayb2d_delegate.h"
#include "game/gameplay/sp_physics_contact.h"
#include "tests/game/gameplay/playfield_fixture.h"

class Ball;

namespace prismo::test {

// Hears what the gameplay layer reports.
struct RecordingGameplayDelegate : Gameplayb2dDelegate {
    void gameplay_gameover() override { ++gameovers; }
    void gameplay_score_didchange(int score) override { scores.push_back(score); }
    void gameplay_coin_collect(const engine::Vec2& point, double value) override
    {
        coins.push_back(point);
        coinValues.push_back(value);
    }

    int gameovers = 0;
    std::vector<int> scores;
    std::vector<engine::Vec2> coins;
    std::vector<double> coinValues;
};

// A prepared 720 x 1280 field with the pictures of the power-ups too, and the
// means to make contacts and losses happen where a test wants them.
class GameplayRulesFixture : public PlayfieldFixture {
protected:
    static constexpr float kW = 720.f;
    static constexpr float kH = 1280.f;
    static constexpr float kCW = 720.f;
    static constexpr float kCH = 1274.4f;

    void SetUp() override;

    // The field, prepared, with the recording delegate; no balls yet.
    Gameplayb2d* field();
    // `count` level-0 balls in the middle of the field, held still (static bodies)
    // so they stay where a test puts them.
    std::vector<Ball*> stillBalls(int count);
    // A begin or end contact between `ball` and `fixture`'s sprite at `point` (points).
    SPPhysicsContact contactWith(Ball* ball, b2Fixture* fixture, const engine::Vec2& point) const;
    // Hands a begin contact of `ball` with `other` to the layer's rules.
    void touch(Ball* ball, SPPhysicsSprite* other, const engine::Vec2& point);
    // Puts `ball` below the floor line, held still, where the next started frame loses it.
    void dropBelowLossLine(Ball* ball);

    Gameplayb2d* layer = nullptr;
    RecordingGameplayDelegate events;
};

}  // namespace prismo::test
