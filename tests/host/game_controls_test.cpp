/*
 * Checks that steering is the sum of what all held keys and pads ask for, kept within -1 and 1.
 * Each row of the table sends its events to a new SdlInput with a GameControls attached, and then
 * compares getSteering() with the expected sum. Left counts as negative and right as positive.
 */
#include "host/game_controls.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/sdl_input.h"
#include "tests/support/director_fixture.h"

namespace {

using engine::KeyCode;

// What the keys and pads held ask the platform for, as the desktop's input hands
// them over: keys, any number of pads, pads unplugged while held.
// The keys go on to the Director's queue as well, which the fixture empties.
class GameControlsTest : public prismo::test::DirectorFixture {};

TEST_F(GameControlsTest, SteeringAddsUpWhatEveryKeyAndPadHolds)
{
    struct Case {
        std::string what;
        std::function<void(SdlInput&)> hold;
        float steering;
    };
    // The expected value comes from the function under test, so the two checks after the loop pin
    // it between 0 and 0.6; without them a stickSpeed() that always gave 0 could pass.
    const float halfTilt = GameControls::stickSpeed(0.6f);
    const Case cases[] = {
        {"nothing", [](SdlInput&) {}, 0.f},
        {"Left", [](SdlInput& in) { in.key(KeyCode::KEY_LEFT_ARROW, true); }, -1.f},
        {"D", [](SdlInput& in) { in.key(KeyCode::KEY_D, true); }, 1.f},
        {"Left and Right: it stops",
         [](SdlInput& in) {
             in.key(KeyCode::KEY_LEFT_ARROW, true);
             in.key(KeyCode::KEY_RIGHT_ARROW, true);
         },
         0.f},
        {"A and D: it stops",
         [](SdlInput& in) {
             in.key(KeyCode::KEY_A, true);
             in.key(KeyCode::KEY_D, true);
         },
         0.f},
        {"Left held, then let go",
         [](SdlInput& in) {
             in.key(KeyCode::KEY_LEFT_ARROW, true);
             in.key(KeyCode::KEY_LEFT_ARROW, false);
         },
         0.f},
        {"a stick in its dead zone", [](SdlInput& in) { in.padStick(1, GameControls::kStickDeadZone); }, 0.f},
        {"a stick tilted right", [](SdlInput& in) { in.padStick(1, 0.6f); }, halfTilt},
        {"a stick tilted left", [](SdlInput& in) { in.padStick(1, -0.6f); }, -halfTilt},
        {"a stick at full tilt", [](SdlInput& in) { in.padStick(1, -1.f); }, -1.f},
        {"two pads: one's stick against the other's d-pad",
         [](SdlInput& in) {
             // The stick adds halfTilt and the other pad's button takes 1 away. As halfTilt is
             // below 0.6, the result still steers left.
             in.padStick(1, 0.6f);
             in.padButton(2, PadButton::LEFT, true);
         },
         halfTilt - 1.f},
        {"a key and a pad the same way: no faster than full",
         [](SdlInput& in) {
             // Two full pushes add up to 2, which is cut to 1.
             in.key(KeyCode::KEY_RIGHT_ARROW, true);
             in.padButton(1, PadButton::RIGHT, true);
         },
         1.f},
        {"a pad unplugged while held lets go",
         [](SdlInput& in) {
             in.padButton(1, PadButton::RIGHT, true);
             in.padStick(1, 1.f);
             // No release events come before this, so disconnecting has to clear both the button
             // and the stick.
             in.padDisconnected(1);
         },
         0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // New objects for each row, so nothing held in one case steers the next.
        SdlInput input;
        GameControls controls(input);
        c.hold(input);
        EXPECT_FLOAT_EQ(controls.getSteering(), c.steering);
    }
    EXPECT_GT(halfTilt, 0.f);
    EXPECT_LT(halfTilt, 0.6f) << "the dead zone is taken off the tilt";
}

}  // namespace
