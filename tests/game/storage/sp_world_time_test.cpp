/*
 * Checks how the game's world clock is set from the Date header of an HTTP reply, how it ticks,
 * and how it survives the app leaving and coming back. The header parser is tested alone, on plain
 * strings. The clock is tested end to end: the fixture points the two source slots at loopback
 * servers, a test starts a sync and steps frames until the reply has been handled, then compares
 * the clock, the flags and the servers' request counts. The device clock is the fixture's
 * deviceNow, moved by hand, and a new launch is played by destroying the clock's instance and
 * calling init() on a fresh one.
 */
#include "game/storage/sp_world_time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <limits>
#include <thread>

#include "game/storage/sp_timers.h"
#include "game/storage/sp_user_default.h"
#include "game/storage/sp_world_time_request.h"
#include "game/storage/sp_world_time_sync_delegate.h"
#include "tests/game/storage/world_time_fixture.h"
#include "tests/support/loopback_http_server.h"

namespace {

using prismo::test::LoopbackHttpServer;
using namespace std::chrono_literals;
using Words = std::vector<std::string>;

// 6 November 1994, 08:49:37 UTC.
constexpr int kServerTime = 784111777;
// The same second as kServerTime in header form. The two must change together, because the tests
// compare the clock set from this text with that number.
constexpr const char* kServerDate = "Sun, 06 Nov 1994 08:49:37 GMT";

LoopbackHttpServer::Reply withDate(const LoopbackHttpServer::Request&)
{
    LoopbackHttpServer::Reply reply;
    reply.headers = {{"Date", kServerDate}};
    return reply;
}

// The reply holds a well-formed date, but under Last-Modified. A sync that accepted a date from
// another header would set the clock from it, and the test that counts failures would notice.
LoopbackHttpServer::Reply withoutDate(const LoopbackHttpServer::Request&)
{
    LoopbackHttpServer::Reply reply;
    reply.status = 405;  // what a web root says to a POST, often enough
    reply.headers = {{"Last-Modified", kServerDate}};
    return reply;
}

// The clock is read inside the callback, so heardTime proves that the new time is already in place
// when the delegate is told. A notice sent too early would leave 0 here instead of 784111777.
struct SyncCounter : SPWorldTimeSyncDelegate {
    void worldTimeDidSync(SPWorldTime* worldTime) override
    {
        ++syncs;
        heardTime = worldTime->get_time();
    }
    int syncs = 0;
    int heardTime = 0;
};

class SPWorldTimeTest : public prismo::test::WorldTimeFixture {
protected:
    // Runs after the two servers, which are members, have been constructed, so their addresses are
    // known. A test that wants another source overwrites a slot before the request that should use
    // it.
    void SetUp() override
    {
        WorldTimeFixture::SetUp();
        SPWorldTimeRequest::setSourceUrl(0, first.url("/"));
        SPWorldTimeRequest::setSourceUrl(1, second.url("/"));
    }

    // Steps frames until `done` holds: at most `frames` frames and ten seconds. While a
    // request is on its way each frame waits a little for the reply.
    void stepUntil(const std::function<bool()>& done, int frames = 600)
    {
        // The reply crosses a real socket, so the wait is bounded by real time as well as by
        // frames. Reaching either limit is not reported: the caller has to check the condition
        // again afterwards.
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        for (int i = 0; i < frames && !done() && std::chrono::steady_clock::now() < deadline; ++i) {
            step();
            // Frames run much faster than real ones here. Without the pause, all 600 could be used
            // up before the server has answered; with it they last at least 1.2 s.
            if (world()->getIsSyncing() || world()->getIsTryingToSync()) std::this_thread::sleep_for(2ms);
        }
    }

    LoopbackHttpServer first{withDate};
    LoopbackHttpServer second{withDate};
};

using SPWorldTimeRequestTest = prismo::test::WorldTimeFixture;

TEST_F(SPWorldTimeRequestTest, TheDateHeaderGivesTheTime)
{
    // The fields time and words count only for readable headers; the refused cases fill them with
    // 0 and an empty list as placeholders.
    struct Case {
        const char* name;
        std::string header;
        bool readable;
        int time;
        Words words;
    };
    // The words are day, month, year and time of day. The day keeps its leading zero while the
    // month becomes a plain number, so 01 May gives "01" and "5". The date in 2130 lies exactly
    // 4294967296 seconds after kServerTime: cut down to 32 bits it would come out as 784111777 and
    // pass for a good time, so the range has to be checked before narrowing.
    const Case cases[] = {
        {"a plain reply",
         "HTTP/1.1 200 OK\r\nServer: x\r\nDate: Sun, 06 Nov 1994 08:49:37 GMT\r\n\r\n",
         true,
         kServerTime,
         {"06", "11", "1994", "08:49:37"}},
        {"an HTTP/2 reply names it in lower case",
         "HTTP/2 200\r\ndate: Wed, 01 May 2024 00:00:00 GMT\r\n\r\n",
         true,
         1714521600,
         {"01", "5", "2024", "00:00:00"}},
        {"December",
         "HTTP/1.1 200 OK\r\nDate: Fri, 31 Dec 1999 23:59:59 GMT\r\n",
         true,
         946684799,
         {"31", "12", "1999", "23:59:59"}},
        {"no Date header",
         "HTTP/1.1 200 OK\r\nLast-Modified: Sun, 06 Nov 1994 08:49:37 GMT\r\n\r\n",
         false,
         0,
         {}},
        {"no headers at all", "", false, 0, {}},
        {"a date without a weekday", "HTTP/1.1 200 OK\r\nDate: 06 Nov 1994 08:49:37 GMT\r\n", false, 0, {}},
        {"a date without a time", "HTTP/1.1 200 OK\r\nDate: Sun, 06 Nov 1994\r\n", false, 0, {}},
        {"a month nobody knows", "HTTP/1.1 200 OK\r\nDate: Sun, 06 Nox 1994 08:49:37 GMT\r\n", false, 0, {}},
        {"a day that is no day", "HTTP/1.1 200 OK\r\nDate: Sun, 46 Nov 1994 08:49:37 GMT\r\n", false, 0, {}},
        // The words are kept as the date of the sync: they must name the second the time is.
        {"a day the month does not have",
         "HTTP/1.1 200 OK\r\nDate: Mon, 31 Feb 2020 08:49:37 GMT\r\n",
         false,
         0,
         {}},
        {"29 February of a year with none",
         "HTTP/1.1 200 OK\r\nDate: Thu, 29 Feb 2018 08:49:37 GMT\r\n",
         false,
         0,
         {}},
        {"29 February of a leap year",
         "HTTP/1.1 200 OK\r\nDate: Sat, 29 Feb 2020 23:59:59 GMT\r\n",
         true,
         1583020799,
         {"29", "2", "2020", "23:59:59"}},
        {"a leap second", "HTTP/1.1 200 OK\r\nDate: Sat, 31 Dec 2016 23:59:60 GMT\r\n", false, 0, {}},
        {"minutes of one digit", "HTTP/1.1 200 OK\r\nDate: Fri, 26 Dec 1980 20:5:42 GMT\r\n", false, 0, {}},
        {"seconds of three digits",
         "HTTP/1.1 200 OK\r\nDate: Fri, 26 Dec 1980 20:05:425 GMT\r\n",
         false,
         0,
         {}},
        {"a digit run into the month",
         "HTTP/1.1 200 OK\r\ndate: Tue, 19 0Jan 2038 03:14:07 GMT\r\n",
         false,
         0,
         {}},
        {"no space after the weekday",
         "HTTP/1.1 200 OK\r\nDate: Sun,06 Nov 1994 08:49:37 GMT\r\n",
         true,
         kServerTime,
         {"06", "11", "1994", "08:49:37"}},
        {"the year run into the time",
         "HTTP/1.1 200 OK\r\nDate: Sun, 06 Nov 199408:49:37 GMT\r\n",
         false,
         0,
         {}},
        // The clock is an int: dates it cannot hold are refused, not wrapped.
        {"the last second the clock holds",
         "HTTP/1.1 200 OK\r\nDate: Tue, 19 Jan 2038 03:14:07 GMT\r\n",
         true,
         std::numeric_limits<int>::max(),
         {"19", "1", "2038", "03:14:07"}},
        {"one second later", "HTTP/1.1 200 OK\r\nDate: Tue, 19 Jan 2038 03:14:08 GMT\r\n", false, 0, {}},
        {"a date that would wrap to 1994",
         "HTTP/1.1 200 OK\r\nDate: Sat, 13 Dec 2130 15:17:53 GMT\r\n",
         false,
         0,
         {}},
        {"the first second the clock holds",
         "HTTP/1.1 200 OK\r\nDate: Fri, 13 Dec 1901 20:45:52 GMT\r\n",
         true,
         std::numeric_limits<int>::min(),
         {"13", "12", "1901", "20:45:52"}},
        {"one second earlier", "HTTP/1.1 200 OK\r\nDate: Fri, 13 Dec 1901 20:45:51 GMT\r\n", false, 0, {}},
        {"the second before 1970",
         "HTTP/1.1 200 OK\r\nDate: Wed, 31 Dec 1969 23:59:59 GMT\r\n",
         true,
         -1,
         {"31", "12", "1969", "23:59:59"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int time = 0;
        Words words;
        EXPECT_EQ(SPWorldTimeRequest::readDate(c.header, time, words), c.readable);
        // What the parser leaves in its two outputs after a refusal is not pinned down, so callers
        // should go by the return value.
        if (!c.readable) continue;
        EXPECT_EQ(time, c.time);
        EXPECT_EQ(words, c.words);
    }
}

TEST_F(SPWorldTimeTest, AnEmptyWorldClockHasNoTimeAndNoSyncDate)
{
    EXPECT_EQ(world()->get_time(), 0);
    EXPECT_FALSE(world()->time_available());
    EXPECT_EQ(world()->getLastSyncDay(), "");
    EXPECT_EQ(world()->getLastSyncDate(), "");
    // Without stored readings the clock stays empty until a source answers.
    world()->init();
    EXPECT_FALSE(world()->time_available());
}

TEST_F(SPWorldTimeTest, ASyncSetsTheClockFromTheSourcesDateAndTicksEverySecond)
{
    SyncCounter counter;
    world()->setDelegate(&counter);
    // The syncing flag is checked before any frame is stepped, so the request has to start inside
    // this call and not on a later frame.
    world()->sync(0.f);
    EXPECT_TRUE(world()->getIsSyncing());
    EXPECT_FALSE(world()->getIsTryingToSync());
    stepUntil([&] { return world()->time_available(); });

    // An exact match is possible because stepUntil stops on the frame that makes the time
    // available, before a second's worth of frames can tick the clock on.
    ASSERT_EQ(world()->get_time(), kServerTime);
    EXPECT_FALSE(world()->getIsSyncing());
    EXPECT_TRUE(world()->getDidSyncAfterBackground());
    EXPECT_EQ(counter.syncs, 1);
    EXPECT_EQ(counter.heardTime, kServerTime);
    EXPECT_EQ(world()->getLastSyncDay(), "06");
    // The sync date is day, month and year run together without the time: "06", "11" and "1994"
    // give "06111994".
    EXPECT_EQ(world()->getLastSyncDate(), "06111994");
    const auto requests = first.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/");
    EXPECT_EQ(requests[0].body, "");
    EXPECT_EQ(second.requestCount(), 0u);

    step(60);
    EXPECT_EQ(world()->get_time(), kServerTime + 1);
    // A tick also notes the device clock. The absence tests below rely on that stored value as the
    // moment the app was last running.
    EXPECT_EQ(world()->getTime_local(), deviceNow);
    step(120);
    EXPECT_EQ(world()->get_time(), kServerTime + 3);

    // In 2038 the clock stops at the last second its int holds instead of wrapping round.
    world()->setTime(std::numeric_limits<int>::max());
    step(60);
    EXPECT_EQ(world()->get_time(), std::numeric_limits<int>::max());
}

TEST_F(SPWorldTimeTest, WithoutAConnectionReportedTheRequestIsStillSent)
{
    // A host that reports no connection changes which flag is raised, trying instead of syncing,
    // but does not stop the request. This is why stepUntil pauses for either flag.
    host().answers["checkForInternetConnection"] = false;
    world()->sync(0.f);
    EXPECT_FALSE(world()->getIsSyncing());
    EXPECT_TRUE(world()->getIsTryingToSync());
    stepUntil([&] { return world()->time_available(); });
    EXPECT_EQ(world()->get_time(), kServerTime);
    EXPECT_FALSE(world()->getIsTryingToSync());
}

TEST_F(SPWorldTimeTest, SixteenRepliesWithoutADateSendTheNextRequestToTheSecondSource)
{
    LoopbackHttpServer dateless(withoutDate);
    SPWorldTimeRequest::setSourceUrl(0, dateless.url("/"));
    world()->sync(0.f);

    // Each failure is retried 2 s (120 frames) later.
    std::vector<std::uint64_t> arrivals;
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    // Sixteen failures and one success make seventeen requests. Each gets 200 frames: 120 for the
    // retry delay and 80 to spare for the reply. That is beyond stepUntil's default limits, and
    // the loop must also note the frame of each arrival.
    for (int frame = 0;
         frame < 17 * 200 && !world()->time_available() && std::chrono::steady_clock::now() < deadline;
         ++frame) {
        step();
        if (dateless.requestCount() > arrivals.size()) arrivals.push_back(director()->getTotalFrames());
        if (world()->getIsSyncing()) std::this_thread::sleep_for(2ms);
    }
    ASSERT_TRUE(world()->time_available());
    EXPECT_EQ(world()->get_time(), kServerTime);
    EXPECT_EQ(dateless.requestCount(), 16u);
    EXPECT_EQ(second.requestCount(), 1u);
    // The count stays at 16 after the second source has answered, so a success does not reset it.
    EXPECT_EQ(world()->getUrlRetryCount(), 16);
    ASSERT_EQ(arrivals.size(), 16u);
    // Two frames less than the 120 of the delay are allowed, since an arrival is noted on the
    // frame that first sees it in the server's count, not at the moment it happens.
    for (std::size_t i = 1; i < arrivals.size(); ++i) EXPECT_GE(arrivals[i] - arrivals[i - 1], 118u) << i;
}

TEST_F(SPWorldTimeTest, NoReplyIsRetriedWithoutCountingAgainstTheSource)
{
    // Nothing listens on this port, so there is no reply at all. That differs from a reply without
    // a date: the retry count stays at 0 and the first source keeps its turn.
    SPWorldTimeRequest::setSourceUrl(
        0, "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::closedPort()) + "/");
    world()->sync(0.f);
    stepUntil([&] { return !world()->getIsSyncing(); });
    ASSERT_FALSE(world()->getIsSyncing());
    EXPECT_EQ(world()->getUrlRetryCount(), 0);
    // The retry waits its two seconds, then asks the (now reachable) first source again.
    SPWorldTimeRequest::setSourceUrl(0, first.url("/"));
    // 100 frames fall short of the 120 the retry waits, so no request may have gone out yet. The
    // 200 frames allowed next cover the remaining wait and the reply.
    step(100);
    EXPECT_FALSE(world()->getIsSyncing());
    EXPECT_EQ(first.requestCount(), 0u);
    stepUntil([&] { return world()->time_available(); }, 200);
    EXPECT_EQ(world()->get_time(), kServerTime);
    EXPECT_EQ(first.requestCount(), 1u);
}

TEST_F(SPWorldTimeTest, ASyncCalledWhileARetryWaitsAsksAtOnceAndOnlyOnce)
{
    world()->sync(2.f);
    step(30);
    EXPECT_FALSE(world()->getIsSyncing());
    world()->sync(2.f);  // takes the waiting call's place
    EXPECT_TRUE(world()->getIsSyncing());
    stepUntil([&] { return world()->time_available(); });
    // Goes well past frame 120, when the first call would have come due. Had it not been replaced,
    // it would show up as a second request.
    step(150);
    EXPECT_EQ(first.requestCount(), 1u);
}

TEST_F(SPWorldTimeTest, BackFromTheBackgroundShortAbsencesAreCountedLongOnesSynced)
{
    struct Case {
        const char* name;
        int timeBefore;
        int timeLocal;
        int away;
        bool syncs;
        int timeAfter;
    };
    // Absences from 1 to 59 seconds are added to the clock: 5000 and 30 s give 5030. Anything else
    // starts a sync and leaves the time as it was until a source answers. A stored 0 on either
    // clock means there is nothing to count from. Near the int's end the sum stops at the maximum:
    // 10 s below it plus 30 s gives the maximum itself.
    const Case cases[] = {
        {"30 s away", 5000, 1'000'000, 30, false, 5030},
        {"1 s away", 5000, 1'000'000, 1, false, 5001},
        {"59 s away", 5000, 1'000'000, 59, false, 5059},
        {"60 s away", 5000, 1'000'000, 60, true, 5000},
        {"an hour away", 5000, 1'000'000, 3600, true, 5000},
        {"back within the second", 5000, 1'000'000, 0, true, 5000},
        {"the device clock went back", 5000, 1'000'000, -30, true, 5000},
        {"never ticked", 5000, 0, 30, true, 5000},
        {"a clock never set", 0, 1'000'000, 30, true, 0},
        {"a clock at the int's end", std::numeric_limits<int>::max() - 10, 1'000'000, 30, false,
         std::numeric_limits<int>::max()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A sync started by one case would leave its flag raised for the next, so every case
        // begins with a new instance.
        SPWorldTime::destroyInstance();
        world()->setTime(c.timeBefore);
        world()->setTime_local(c.timeLocal);
        deviceNow = 1'000'000 + c.away;
        world()->application_become_active();
        EXPECT_EQ(world()->get_time(), c.timeAfter);
        EXPECT_EQ(world()->getIsSyncing(), c.syncs);
    }
}

TEST_F(SPWorldTimeTest, AnAppThatLeftBeforeAnySyncWaitsForASourceAtTheNextLaunch)
{
    SPTimers::set_timer_sync_world("daily");
    world()->application_become_not_active();
    // The default of -1 tells a stored 0 apart from a key that was never written.
    EXPECT_EQ(SPUserDefault::getInstance()->getIntegerForKey("world_timer_left_app", -1), 0);

    // The next launch, 100 s later by the device clock: the stored world clock is no clock.
    SPWorldTime::destroyInstance();
    deviceNow += 100;
    world()->init();
    EXPECT_FALSE(world()->time_available());
    EXPECT_EQ(world()->get_time(), 0);
    EXPECT_TRUE(world()->getIsSyncing());
    // So a day-long world timer cannot start on it...
    SPTimers::start("daily");
    EXPECT_FALSE(SPTimers::timerExist("daily"));

    // ...and once the source answers it runs its whole day.
    stepUntil([&] { return world()->time_available(); });
    ASSERT_EQ(world()->get_time(), kServerTime);
    SPTimers::start("daily");
    // Had the timer started on the empty clock, the jump to 784111777 would have been far more
    // than its 86400 seconds and ended it at once.
    EXPECT_EQ(SPTimers::getTimeLeft("daily", 86400), 86400);
}

TEST_F(SPWorldTimeTest, TheClockLeftInTheBackgroundCarriesOnAtTheNextLaunch)
{
    world()->setTime(5000);
    world()->application_become_not_active();
    EXPECT_EQ(SPUserDefault::getInstance()->getIntegerForKey("world_timer_left_app", -1), 5000);
    EXPECT_EQ(SPUserDefault::getInstance()->getIntegerForKey("local_timer_left_app", -1), deviceNow);

    // The next launch, 100 s later by the device clock, with the sources unreachable.
    SPWorldTime::destroyInstance();
    // Closing the first source is enough, because a request without a reply does not move on to
    // the second. The 5100 seen below can then come only from the stored readings: 5000 plus the
    // 100 s away.
    SPWorldTimeRequest::setSourceUrl(
        0, "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::closedPort()) + "/");
    deviceNow += 100;
    world()->init();
    EXPECT_EQ(world()->get_time(), 5100);
    EXPECT_TRUE(world()->getIsSyncing());
    // The carried clock keeps ticking while the sync is still without an answer.
    step(60);
    EXPECT_EQ(world()->get_time(), 5101);
}

}  // namespace
