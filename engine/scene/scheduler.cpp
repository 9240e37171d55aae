/*
 * Runs queued functions, then update callbacks by priority, then timers, on each update call.
 * Callbacks are registered under a target address, which serves here as a lookup key and is not
 * dereferenced. Removal marks an entry dead and compact frees it, at once when idle or at the end
 * of update, so the raw pointers its loops hold stay valid. Pausing is a separate set of
 * addresses, consulted before an entry gets its turn. The mutex guards only the queued functions;
 * the other state belongs to the thread that calls update.
 */
#include "engine/scene/scheduler.h"

#include <algorithm>

namespace engine {

namespace {

// Frame times arrive as floats; a tiny tolerance keeps "0.5 s after 30 frames of 1/60 s"
// from slipping a frame on rounding.
constexpr double kTimeEpsilon = 1e-6;

}  // namespace

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

Scheduler::TimerTarget* Scheduler::findTimers(const void* target)
{
    const auto it = timerIndex_.find(target);
    return it == timerIndex_.end() ? nullptr : it->second;
}

const Scheduler::TimerTarget* Scheduler::findTimers(const void* target) const
{
    const auto it = timerIndex_.find(target);
    return it == timerIndex_.end() ? nullptr : it->second;
}

bool Scheduler::pausedStateFor(const void* target, bool requested) const
{
    return requested || pausedTargets_.count(target) != 0;
}

void Scheduler::schedule(const Callback& callback, const void* target, float interval, unsigned int repeat,
                         float delay, bool paused, const std::string& key)
{
    if (!callback || !target) return;
    // The `paused` argument counts only for a target with nothing registered yet. For a known one
    // it is ignored, since the pause mark covers all of a target's callbacks and would also stop
    // those already running.
    const bool knownTarget = findTimers(target) != nullptr || isUpdateScheduled(target);
    if (!knownTarget && pausedStateFor(target, paused)) pausedTargets_[target] = true;

    TimerTarget* entry = findTimers(target);
    if (!entry) {
        timerTargets_.push_back(std::make_unique<TimerTarget>());
        entry = timerTargets_.back().get();
        entry->target = target;
        timerIndex_[target] = entry;
    }
    // A timer with the same key is retired, not edited, so a replaced timer whose callback is
    // running right now is not destroyed under it.
    for (auto& timer : entry->timers) {
        if (!timer->dead && timer->key == key) {
            timer->dead = true;
            needsCompact_ = true;
        }
    }
    auto timer = std::make_unique<Timer>();
    timer->key = key;
    timer->callback = callback;
    timer->interval = std::max(0.f, interval);
    timer->delay = std::max(0.f, delay);
    // A delay stands in for the first interval: interval 2 and delay 0.5 give calls at 0.5, 2.5
    // and 4.5 seconds.
    timer->useDelay = delay > 0.f;
    timer->repeat = repeat;
    timer->runForever = repeat == REPEAT_FOREVER;
    entry->timers.push_back(std::move(timer));
    // The new timer must be in the list by now, because compact erases a target entry that has no
    // timers left.
    if (!updating_) compact();
}

void Scheduler::schedule(const Callback& callback, const void* target, float interval, bool paused,
                         const std::string& key)
{
    schedule(callback, target, interval, REPEAT_FOREVER, 0.f, paused, key);
}

void Scheduler::unschedule(const std::string& key, const void* target)
{
    TimerTarget* entry = findTimers(target);
    if (!entry) return;
    for (auto& timer : entry->timers) {
        if (!timer->dead && timer->key == key) {
            timer->dead = true;
            needsCompact_ = true;
        }
    }
    if (!updating_) compact();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const
{
    const TimerTarget* entry = findTimers(target);
    if (!entry) return false;
    return std::any_of(entry->timers.begin(), entry->timers.end(),
                       [&](const auto& timer) { return !timer->dead && timer->key == key; });
}

void Scheduler::scheduleUpdate(const Callback& callback, const void* target, int priority, bool paused)
{
    if (!callback || !target) return;
    const bool knownTarget = findTimers(target) != nullptr || isUpdateScheduled(target);
    if (!knownTarget && pausedStateFor(target, paused)) pausedTargets_[target] = true;

    if (const auto old = updateIndex_.find(target); old != updateIndex_.end()) {
        old->second->dead = true;
        needsCompact_ = true;
    }
    auto entry = std::make_unique<UpdateEntry>();
    entry->target = target;
    entry->callback = callback;
    entry->priority = priority;
    entry->order = nextOrder_++;
    // upper_bound lands after entries of equal priority, which keeps ties in scheduling order: a 0
    // added to -1, 0, 5 goes just before the 5. Dead entries keep their priority, so the list
    // stays sorted for the search.
    const auto position =
        std::upper_bound(updates_.begin(), updates_.end(), entry,
                         [](const auto& a, const auto& b) { return a->priority < b->priority; });
    // The index takes the raw pointer before the move empties `entry`; the object itself stays put
    // when the vector grows.
    updateIndex_[target] = entry.get();
    updates_.insert(position, std::move(entry));
    if (!updating_) compact();
}

void Scheduler::unscheduleUpdate(const void* target)
{
    const auto it = updateIndex_.find(target);
    if (it == updateIndex_.end()) return;
    it->second->dead = true;
    // The index forgets the target at once, so isUpdateScheduled is already false while the dead
    // entry waits for compact.
    updateIndex_.erase(it);
    needsCompact_ = true;
    if (!updating_) compact();
}

bool Scheduler::isUpdateScheduled(const void* target) const
{
    return updateIndex_.count(target) != 0;
}

void Scheduler::unscheduleAllForTarget(const void* target)
{
    if (TimerTarget* entry = findTimers(target)) {
        for (auto& timer : entry->timers) timer->dead = true;
        needsCompact_ = true;
    }
    unscheduleUpdate(target);
    // With the pause mark gone too, a new object at the same address does not start out paused.
    pausedTargets_.erase(target);
    if (!updating_) compact();
}

void Scheduler::unscheduleAll()
{
    unscheduleAllWithMinPriority(PRIORITY_NON_SYSTEM_MIN);
}

// Timers have no priority, so all of them go whatever `minPriority` is; only update callbacks are
// filtered by it. Pause marks stay.
void Scheduler::unscheduleAllWithMinPriority(int minPriority)
{
    for (auto& entry : timerTargets_)
        for (auto& timer : entry->timers) timer->dead = true;
    for (auto& entry : updates_) {
        // Dead entries must be skipped: a replaced one shares its target with the live entry, and
        // erasing by target would drop the live one from the index.
        if (!entry->dead && entry->priority >= minPriority) {
            entry->dead = true;
            updateIndex_.erase(entry->target);
        }
    }
    needsCompact_ = true;
    if (!updating_) compact();
}

void Scheduler::pauseTarget(const void* target)
{
    if (target) pausedTargets_[target] = true;
}

// Pauses are not counted, so one resume undoes any number of them.
void Scheduler::resumeTarget(const void* target)
{
    pausedTargets_.erase(target);
}

bool Scheduler::isTargetPaused(const void* target) const
{
    return pausedTargets_.count(target) != 0;
}

// Targets already paused are left out of the result, so handing it to resumeTargets does not wake
// something that was paused separately. A live timer qualifies its target at any priority, and a
// target with both timers and an update callback is listed once.
std::vector<const void*> Scheduler::pauseAllTargetsWithMinPriority(int minPriority)
{
    std::vector<const void*> targets;
    const auto add = [&](const void* target) {
        if (!isTargetPaused(target) && std::find(targets.begin(), targets.end(), target) == targets.end())
            targets.push_back(target);
    };
    for (const auto& entry : timerTargets_)
        if (std::any_of(entry->timers.begin(), entry->timers.end(), [](const auto& t) { return !t->dead; }))
            add(entry->target);
    for (const auto& entry : updates_)
        if (!entry->dead && entry->priority >= minPriority) add(entry->target);
    for (const void* target : targets) pauseTarget(target);
    return targets;
}

void Scheduler::resumeTargets(const std::vector<const void*>& targets)
{
    for (const void* target : targets) resumeTarget(target);
}

void Scheduler::performFunctionInMainThread(std::function<void()> function)
{
    std::lock_guard<std::mutex> lock(functionsMutex_);
    functions_.push_back(std::move(function));
}

// The call count is checked after the callback, so a repeat of 2 gives three calls: counts 1 and 2
// pass, 3 does not. A callback that unschedules its own timer also ends it here.
bool Scheduler::advance(Timer& timer, double dt)
{
    timer.elapsed += dt;
    const auto fire = [&](double sinceLast) {
        ++timer.timesExecuted;
        // Timers are only freed between frames, so the callback may unschedule its own.
        timer.callback(static_cast<float>(sinceLast));
        return !timer.dead && (timer.runForever || timer.timesExecuted <= timer.repeat);
    };

    if (timer.useDelay) {
        if (timer.elapsed + kTimeEpsilon < timer.delay) return true;
        // Time beyond the delay carries over: delay 1, interval 0.5 and a frame of 1.6 leave 0.6,
        // so the loop below fires once more and keeps 0.1.
        timer.elapsed -= timer.delay;
        timer.useDelay = false;
        if (!fire(timer.delay)) return false;
        if (timer.interval <= 0.0) {
            // An every-frame timer counts from the next frame.
            timer.elapsed = 0.0;
            return true;
        }
    }
    if (timer.interval <= 0.0) {
        const double sinceLast = timer.elapsed;
        timer.elapsed = 0.0;
        return fire(sinceLast);
    }
    // A long frame is caught up in several calls, each given the interval as its time: interval
    // 0.5 with 1.2 elapsed fires twice and keeps 0.2. A zero interval must have returned above, or
    // this loop would not end by itself.
    while (timer.elapsed + kTimeEpsilon >= timer.interval) {
        timer.elapsed -= timer.interval;
        if (!fire(timer.interval)) return false;
    }
    return true;
}

void Scheduler::update(float frameDt)
{
    std::vector<std::function<void()>> functions;
    {
        std::lock_guard<std::mutex> lock(functionsMutex_);
        // Swapping under the lock and running outside it lets a function queue another without
        // deadlock; that one waits for the next update.
        functions.swap(functions_);
    }
    // `updating_` is still false here, so what these functions schedule or remove already counts
    // in this frame.
    for (auto& function : functions) function();

    const double dt = static_cast<double>(frameDt) * timeScale_;
    updating_ = true;

    // What is scheduled during the loop waits for the next frame: walk snapshots.
    std::vector<UpdateEntry*> updates;
    updates.reserve(updates_.size());
    for (auto& entry : updates_) updates.push_back(entry.get());
    for (UpdateEntry* entry : updates) {
        // The dead test catches entries unscheduled by a callback earlier in this same loop.
        if (entry->dead || isTargetPaused(entry->target)) continue;
        entry->callback(static_cast<float>(dt));
    }

    std::vector<TimerTarget*> targets;
    targets.reserve(timerTargets_.size());
    for (auto& entry : timerTargets_) targets.push_back(entry.get());
    std::vector<Timer*> timers;
    for (TimerTarget* target : targets) {
        if (isTargetPaused(target->target)) continue;
        timers.clear();
        for (auto& timer : target->timers) timers.push_back(timer.get());
        for (Timer* timer : timers) {
            if (timer->dead) continue;
            // A callback earlier in the frame may have paused this target.
            if (isTargetPaused(target->target)) break;
            if (!advance(*timer, dt)) {
                timer->dead = true;
                needsCompact_ = true;
            }
        }
    }

    updating_ = false;
    compact();
}

void Scheduler::compact()
{
    if (!needsCompact_) return;
    needsCompact_ = false;
    // `updateIndex_` needs no work here: whoever marked an update entry dead has already erased or
    // redirected its index.
    std::erase_if(updates_, [](const auto& entry) { return entry->dead; });
    for (auto& target : timerTargets_)
        std::erase_if(target->timers, [](const auto& timer) { return timer->dead; });
    std::erase_if(timerTargets_, [this](const auto& target) {
        if (!target->timers.empty()) return false;
        // The index entry goes together with the TimerTarget it points to, so findTimers cannot
        // return a freed one.
        timerIndex_.erase(target->target);
        return true;
    });
}

}  // namespace engine
