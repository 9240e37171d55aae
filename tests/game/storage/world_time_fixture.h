/*
 * Puts each input of the world clock under the test's control, so that assigning deviceNow moves
 * the device clock at once. The clock, the settings store and the host are shared by the whole
 * process, so SetUp replaces them before a test and TearDown clears them after it.
 */
#pragma once

#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

#include "engine/io/file_utils.h"
#include "engine/io/user_default.h"
#include "game/platform/native_helper.h"
#include "game/storage/sp_world_time.h"
#include "tests/game/platform/recording_host.h"
#include "tests/support/director_fixture.h"
#include "tests/support/temp_dir.h"

namespace prismo::test {

// A fresh world clock with its own settings store, a device clock the test sets, a host
// that reports a connection, and the calendar read in UTC so dates give known numbers.
class WorldTimeFixture : public DirectorFixture {
protected:
    void SetUp() override
    {
        DirectorFixture::SetUp();
        // Copied before setenv, which may invalidate the pointer from getenv. An empty optional
        // records that the variable was not set.
        if (const char* zone = std::getenv("TZ")) savedZone_ = zone;
        setenv("TZ", "UTC0", 1);
        tzset();
        engine::UserDefault::destroyInstance();
        engine::FileUtils::destroyInstance();
        engine::FileUtils::getInstance().setWritablePath(dir_.str());
        host_ = std::make_shared<RecordingHost>();
        host_->answers["checkForInternetConnection"] = true;
        NativeHelper::setHost(host_);
        SPWorldTime::destroyInstance();
        SPWorldTime::setDeviceClock([this] { return deviceNow; });
    }

    void TearDown() override
    {
        SPWorldTime::destroyInstance();
        // The function set in SetUp captures this fixture, so it has to be gone before the fixture
        // is.
        SPWorldTime::setDeviceClock(nullptr);
        NativeHelper::setHost(nullptr);
        DirectorFixture::TearDown();
        engine::UserDefault::destroyInstance();
        engine::FileUtils::destroyInstance();
        if (savedZone_)
            setenv("TZ", savedZone_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

    std::shared_ptr<SPWorldTime> world() const { return SPWorldTime::getInstance(); }
    RecordingHost& host() const { return *host_; }

    // In seconds. Not zero, because a start of 0 would read as no timer.
    int deviceNow = 1'000'000;

private:
    TempDir dir_;
    std::shared_ptr<RecordingHost> host_;
    std::optional<std::string> savedZone_;
};

}  // namespace prismo::test
