/*
 * Checks named countdown timers, where the time left is the stored start plus a duration minus the
 * current time. The countdown tests use the fixture's device and world clocks, so they move time
 * by assignment instead of waiting. A name marked for the world clock reads that one, and other
 * names read the device clock. Durations as text are checked separately, without the fixture.
 */
#include "game/storage/sp_timers.h"

#include <gtest/gtest.h>

#include "engine/io/user_default.h"
#include "game/storage/sp_world_time.h"
#include "tests/game/storage/world_time_fixture.h"

namespace {

using SPTimersTest = prismo::test::WorldTimeFixture;

TEST(SPTimersFormatTest, DurationsPrintInEachFormat)
{
    struct Case {
        long seconds;
        int format;
        const char* text;
    };
    // 3725 s is 1 h 2 min 5 s. Format 1 drops the hour, while format 4 folds it into the minutes:
    // 60 + 2 = 62. Hours do not wrap at 24 or 100, and a format outside 0 to 4 gives an empty
    // text.
    const Case cases[] = {
        {3725, 0, "01:02:05"}, {3725, 1, "02:05"},  {3725, 2, "02:05:00"}, {3725, 3, "05"},
        {3725, 4, "62:05"},    {59, 0, "00:00:59"}, {0, 4, "00:00"},       {360000, 0, "100:00:00"},
        {-65, 1, "-1:-5"},  // C's division: each field keeps the sign
        {3725, 5, ""},         {3725, -1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SPTimers::getTimeString(c.seconds, c.format), c.text)
            << c.seconds << " in format " << c.format;
}

TEST_F(SPTimersTest, ATimerNeverStartedHasNothingLeft)
{
    EXPECT_FALSE(SPTimers::timerExist("never_started"));
    EXPECT_EQ(SPTimers::getTimeStart("never_started"), 0);
    // A start of 0 means no timer, so the result is 0 and not 0 + 600 - 1'000'000.
    EXPECT_EQ(SPTimers::getTimeLeft("never_started", 600), 0);
    EXPECT_EQ(SPTimers::getTimeLeft("never_started", 600, 1), "00:00");
}

TEST_F(SPTimersTest, ADeviceTimerCountsDownOnTheDeviceClockAndSurvivesARestart)
{
    SPTimers::start("chest");
    EXPECT_TRUE(SPTimers::timerExist("chest"));
    EXPECT_EQ(SPTimers::getTimeStart("chest"), deviceNow);
    deviceNow += 30;
    EXPECT_EQ(SPTimers::getTimeLeft("chest", 100), 70);
    EXPECT_EQ(SPTimers::getTimeLeft("chest", 100, 1), "01:10");

    // The start is a setting: it is read back from the file after the store went.
    engine::UserDefault::destroyInstance();
    EXPECT_EQ(SPTimers::getTimeStart("chest"), deviceNow - 30);

    deviceNow += 100;
    // 130 s have passed of 100. The result is not clamped, so an overdue timer goes negative,
    // while a stopped one gives 0.
    EXPECT_EQ(SPTimers::getTimeLeft("chest", 100), -30);
    SPTimers::stop("chest");
    EXPECT_FALSE(SPTimers::timerExist("chest"));
    EXPECT_EQ(SPTimers::getTimeLeft("chest", 100), 0);
}

TEST_F(SPTimersTest, AWorldTimerIgnoresTheDeviceClock)
{
    SPTimers::set_timer_sync_world("daily_gift");
    EXPECT_TRUE(SPTimers::is_timer_world("daily_gift"));
    // Names match whole and by case; a prefix of a marked name is not marked.
    EXPECT_FALSE(SPTimers::is_timer_world("Daily_gift"));
    EXPECT_FALSE(SPTimers::is_timer_world("daily"));

    world()->setTime(500'000);
    SPTimers::start("daily_gift");
    EXPECT_EQ(SPTimers::getTimeStart("daily_gift"), 500'000);
    deviceNow += 10'000;  // the player sets the device clock forward: nothing changes
    EXPECT_EQ(SPTimers::getTimeLeft("daily_gift", 3600), 3600);
    world()->setTime(500'060);
    EXPECT_EQ(SPTimers::getTimeLeft("daily_gift", 3600), 3540);
    EXPECT_EQ(SPTimers::getTimeLeft("daily_gift", 3600, 0), "00:59:00");
    EXPECT_EQ(SPTimers::getWorldTime(), 500'060);
    // A name not marked runs on the device clock.
    EXPECT_EQ(SPTimers::getTime("other"), deviceNow);
}

TEST_F(SPTimersTest, AWorldTimerOnAnEmptyWorldClockDoesNotRun)
{
    SPTimers::set_timer_sync_world("weekly_gift");
    ASSERT_FALSE(world()->time_available());
    SPTimers::start("weekly_gift");
    // The empty world clock reads 0, and a stored start of 0 is the same as no timer.
    EXPECT_EQ(SPTimers::getTimeStart("weekly_gift"), 0);
    EXPECT_FALSE(SPTimers::timerExist("weekly_gift"));
    EXPECT_EQ(SPTimers::getTimeLeft("weekly_gift", 60), 0);
}

}  // namespace
