/*
 * Keeps a count of world seconds that is restored from settings at start, advanced by a scheduled
 * tick and replaced whenever a time source replies. Each sync sends one request, whose outcome
 * comes back through one of the three delegate methods; both kinds of failure lead to another sync
 * after a delay. Leaving the app saves the world and device readings as a pair, which init later
 * uses to work out how long the app was away.
 */
#include "game/storage/sp_world_time.h"

#include <algorithm>
#include <ctime>

#include "engine/scene/director.h"
#include "engine/scene/scheduler.h"
#include "game/gameplay/saturating_add.h"
#include "game/platform/platform_manager.h"
#include "game/storage/sp_user_default.h"
#include "game/storage/sp_world_time_request.h"
#include "game/storage/sp_world_time_sync_delegate.h"

std::shared_ptr<SPWorldTime> SPWorldTime::worldtime_instance;

namespace {

const char* const kTickKey = "SPWorldTime::update";
const char* const kSyncKey = "SPWorldTime::sync";
const char* const kWorldLeftKey = "world_timer_left_app";
const char* const kLocalLeftKey = "local_timer_left_app";

std::function<int()>& clockSlot()
{
    static std::function<int()> clock;
    return clock;
}

engine::Scheduler* scheduler()
{
    return engine::Director::getInstance()->getScheduler();
}

}  // namespace

std::shared_ptr<SPWorldTime> SPWorldTime::getInstance()
{
    // The deleter gives up the creator's reference instead of deleting, since the object is
    // reference counted through engine::Ref.
    if (!worldtime_instance)
        worldtime_instance =
            std::shared_ptr<SPWorldTime>(new SPWorldTime(), [](SPWorldTime* t) { t->release(); });
    return worldtime_instance;
}

void SPWorldTime::destroyInstance()
{
    worldtime_instance.reset();
}

int SPWorldTime::deviceTime()
{
    if (const auto& clock = clockSlot()) return clock();
    return static_cast<int>(std::time(nullptr));
}

void SPWorldTime::setDeviceClock(std::function<int()> clock)
{
    clockSlot() = std::move(clock);
}

SPWorldTime::~SPWorldTime()
{
    // The scheduled callbacks capture a bare this, so they must go before the object does.
    scheduler()->unscheduleAllForTarget(this);
    // A request on its way is also held by its own response callback and can outlive this object;
    // without a delegate it reports to nobody.
    for (const auto& request : requests_) request->setDelegate(nullptr);
}

void SPWorldTime::init()
{
    auto settings = SPUserDefault::getInstance();
    const int localLeft = settings->getIntegerForKey(kLocalLeftKey, 0);
    const int worldLeft = settings->getIntegerForKey(kWorldLeftKey, 0);
    const int now = deviceTime();
    // The world went on while the app was away by as much as the device clock did. A
    // world clock of 0 was never set: the app left before any sync, and only a source
    // can say what time it is.
    if (worldLeft != 0 && localLeft > 0 && localLeft < now) {
        // With a world reading of 1000 saved at device time 5000, a start at 5600 gives 1600. When
        // the readings are not usable, the clock stays at 0 and does not tick until a reply
        // arrives.
        time_ = saturating_add(worldLeft, now - localLeft);
        startTick();
    }
    sync(0.f);
}

void SPWorldTime::startTick()
{
    // Both init and every successful reply come here; the check keeps a single tick running.
    if (scheduler()->isScheduled(kTickKey, this)) return;
    scheduler()->schedule([this](float dt) { update(dt); }, this, 1.f, false, kTickKey);
}

void SPWorldTime::update(float /*dt*/)
{
    // Held at the int's end in 2038 rather than wrapping round to 1901.
    time_ = saturating_add(time_, 1);
    // Records the device time of the latest tick, from which application_become_active measures
    // the absence.
    timeLocal_ = deviceTime();
}

void SPWorldTime::application_become_not_active()
{
    auto settings = SPUserDefault::getInstance();
    settings->setIntegerForKey(kWorldLeftKey, time_);
    settings->setIntegerForKey(kLocalLeftKey, deviceTime());
}

void SPWorldTime::application_become_active()
{
    const int now = deviceTime();
    const int away = now - timeLocal_;
    // A short absence is carried on by the device clock; after a longer one (or a clock
    // that went backwards, or one never set) only a source can say what time it is.
    if (time_ == 0 || timeLocal_ <= 0 || away < 1 || away > 59) {
        sync(0.f);
        return;
    }
    time_ = saturating_add(time_, away);
}

void SPWorldTime::sync(float delay)
{
    didSyncAfterBackground_ = false;
    // The waiting timer calls sync with a positive dt, so it relies on its key still counting as
    // scheduled while its callback runs; otherwise that call would only start another wait. A
    // second failure during a wait also lands here and asks at once.
    if (scheduler()->isScheduled(kSyncKey, this)) {
        scheduler()->unschedule(kSyncKey, this);
    } else if (delay > 0.f) {
        scheduler()->schedule([this](float dt) { sync(dt); }, this, 0.f, 0, delay, false, kSyncKey);
        return;
    }
    // Only the flags depend on the connection; the request is sent either way, and its failure
    // brings the next attempt.
    if (PlatformManager::isInternetConnection()) {
        isSyncing_ = true;
        isTryingToSync_ = false;
    } else {
        isSyncing_ = false;
        isTryingToSync_ = true;
    }
    engine::RefPtr<SPWorldTimeRequest> request(SPWorldTimeRequest::create(this));
    request->release();  // the RefPtr holds the one reference
    requests_.push_back(request);
    // Wrong replies 1 to 15 keep the first source, and from the 16th on the second is asked. A
    // success does not reset the count, and missing replies do not add to it.
    request->perform(urlRetryCount_ < kRetriesBeforeSecondSource ? 0 : 1);
}

void SPWorldTime::forget(SPWorldTimeRequest* request)
{
    requests_.erase(std::remove_if(requests_.begin(), requests_.end(),
                                   [request](const auto& held) { return held.get() == request; }),
                    requests_.end());
}

void SPWorldTime::didReceiveDataFrom(SPWorldTimeRequest* request, int time, std::vector<std::string> words)
{
    // The clock, flags and date words are all set before the delegate is told, so it sees the new
    // state.
    time_ = time;
    didSyncAfterBackground_ = true;
    isSyncing_ = false;
    isTryingToSync_ = false;
    lastSyncDate_ = std::move(words);
    startTick();
    if (delegate_) delegate_->worldTimeDidSync(this);
    forget(request);
}

void SPWorldTime::didNotReceiveDataFrom(SPWorldTimeRequest* request)
{
    isSyncing_ = false;
    forget(request);
    sync(kRetryDelay);
}

void SPWorldTime::didReceiveWrongDataFrom(SPWorldTimeRequest* request)
{
    isSyncing_ = false;
    urlRetryCount_ += 1;
    forget(request);
    sync(kRetryDelay);
}

std::string SPWorldTime::getLastSyncDay() const
{
    return lastSyncDate_.empty() ? std::string() : lastSyncDate_.front();
}

std::string SPWorldTime::getLastSyncDate() const
{
    if (lastSyncDate_.size() != 4) return std::string();
    // The month has no leading zero, so the words "05", "3", "1994" give "0531994"; the fourth
    // word, the time of day, is left out.
    return lastSyncDate_[0] + lastSyncDate_[1] + lastSyncDate_[2];
}
