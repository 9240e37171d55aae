#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/base/ref_ptr.h"
#include "game/storage/sp_world_time_delegate.h"

class SPWorldTimeRequest;
class SPWorldTimeSyncDelegate;

// The world clock: seconds taken from the Date header of a public web host's reply
// and advanced by a one-second tick, so that a player cannot shorten a world timer by
// setting the device clock forward. Across the background it is carried on by the
// device clock for short absences and synchronised again after longer ones.
class SPWorldTime : public engine::Ref, public SPWorldTimeDelegate {
public:
    // After this many replies without a usable date the second source is asked.
    static constexpr int kRetriesBeforeSecondSource = 16;
    // Seconds between failed attempts.
    static constexpr float kRetryDelay = 2.f;

    static std::shared_ptr<SPWorldTime> getInstance();
    // Drops the instance (its tick, its retries, its requests' delegate); the next
    // getInstance() starts with every field zero. The game keeps one for the process.
    static void destroyInstance();

    // The device clock in seconds since 1970; tests may put another clock in its place
    // (an empty function restores the real one).
    static int deviceTime();
    static void setDeviceClock(std::function<int()> clock);

    ~SPWorldTime() override;

    virtual int getTime() const { return time_; }
    virtual void setTime(int time) { time_ = time; }
    virtual int getTime_local() const { return timeLocal_; }
    virtual void setTime_local(int time) { timeLocal_ = time; }
    virtual bool getIsSyncing() const { return isSyncing_; }
    virtual void setIsSyncing(bool syncing) { isSyncing_ = syncing; }
    virtual bool getIsTryingToSync() const { return isTryingToSync_; }
    virtual void setIsTryingToSync(bool trying) { isTryingToSync_ = trying; }
    virtual bool getDidSyncAfterBackground() const { return didSyncAfterBackground_; }
    virtual void setDidSyncAfterBackground(bool synced) { didSyncAfterBackground_ = synced; }
    virtual int getUrlRetryCount() const { return urlRetryCount_; }
    virtual void setUrlRetryCount(int count) { urlRetryCount_ = count; }
    virtual SPWorldTimeSyncDelegate* getDelegate() const { return delegate_; }
    virtual void setDelegate(SPWorldTimeSyncDelegate* delegate) { delegate_ = delegate; }
    virtual std::vector<std::string> get_lastSyncDate() const { return lastSyncDate_; }
    virtual void set_lastSyncDate(const std::vector<std::string>& words) { lastSyncDate_ = words; }

    void didReceiveDataFrom(SPWorldTimeRequest* request, int time, std::vector<std::string> words) override;
    void didNotReceiveDataFrom(SPWorldTimeRequest* request) override;
    void didReceiveWrongDataFrom(SPWorldTimeRequest* request) override;

    // Restores the clock from the readings stored when the app last left, then syncs.
    void init();
    // Asks a time source now, or after `delay` seconds when above zero. A call while a
    // delayed one waits takes its place and asks at once.
    void sync(float delay);
    // The one-second tick.
    void update(float dt);
    void application_become_active();
    void application_become_not_active();

    int get_time() const { return time_; }
    bool time_available() const { return time_ != 0; }
    // The day of the month of the last sync, or empty.
    std::string getLastSyncDay() const;
    // Day, month and year of the last sync run together ("15111994"), or empty.
    std::string getLastSyncDate() const;

private:
    SPWorldTime() = default;
    void startTick();
    void forget(SPWorldTimeRequest* request);

    int time_ = 0;
    int timeLocal_ = 0;
    bool isSyncing_ = false;
    bool isTryingToSync_ = false;
    bool didSyncAfterBackground_ = false;
    int urlRetryCount_ = 0;
    SPWorldTimeSyncDelegate* delegate_ = nullptr;
    std::vector<std::string> lastSyncDate_;
    // The requests on their way; each is told to forget this object when it goes.
    std::vector<engine::RefPtr<SPWorldTimeRequest>> requests_;

    static std::shared_ptr<SPWorldTime> worldtime_instance;
};
