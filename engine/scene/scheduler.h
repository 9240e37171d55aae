#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/ref.h"

namespace engine {

// Calls update callbacks and timed callbacks once per frame. Targets are any object's
// address (nodes, singletons); each target's callbacks pause and resume together.
// Callbacks may schedule and unschedule anything, themselves included, while it runs:
// what is added starts next frame, what is removed is not called again.
class Scheduler : public Ref {
public:
    using Callback = std::function<void(float dt)>;

    static constexpr unsigned int REPEAT_FOREVER = UINT_MAX - 1;
    // The ActionManager runs before every other update callback.
    static constexpr int PRIORITY_SYSTEM = INT_MIN;
    static constexpr int PRIORITY_NON_SYSTEM_MIN = PRIORITY_SYSTEM + 1;

    Scheduler();
    ~Scheduler() override;

    // Advances everything by dt (times the time scale).
    void update(float dt);

    // A timed callback: every `interval` seconds (0: every frame), `repeat` more times after
    // the first call, the first call after `delay`. Scheduling an existing key for the same
    // target replaces it and starts its timing afresh.
    void schedule(const Callback& callback, const void* target, float interval, unsigned int repeat,
                  float delay, bool paused, const std::string& key);
    void schedule(const Callback& callback, const void* target, float interval, bool paused,
                  const std::string& key);
    void unschedule(const std::string& key, const void* target);
    bool isScheduled(const std::string& key, const void* target) const;

    // An update callback, called every frame; lower priorities first, equal ones in the
    // order they were scheduled. One per target: scheduling again replaces it.
    void scheduleUpdate(const Callback& callback, const void* target, int priority, bool paused);
    template <typename T>
    void scheduleUpdate(T* target, int priority, bool paused)
    {
        scheduleUpdate([target](float dt) { target->update(dt); }, target, priority, paused);
    }
    void unscheduleUpdate(const void* target);
    bool isUpdateScheduled(const void* target) const;

    void unscheduleAllForTarget(const void* target);
    // Drops every callback but the system ones (the action manager's).
    void unscheduleAll();
    void unscheduleAllWithMinPriority(int minPriority);

    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;
    // Pauses every target whose callbacks include one at or above `minPriority`; returns them.
    std::vector<const void*> pauseAllTargetsWithMinPriority(int minPriority);
    void resumeTargets(const std::vector<const void*>& targets);

    // 1 is real time; 0.5 runs everything at half speed.
    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }

    // Queues a function to run on the main thread at the start of the next update.
    // The only member that may be called from another thread.
    void performFunctionInMainThread(std::function<void()> function);

private:
    struct Timer {
        std::string key;
        Callback callback;
        double interval = 0.0;
        double delay = 0.0;
        double elapsed = 0.0;
        unsigned int repeat = 0;
        unsigned int timesExecuted = 0;
        bool useDelay = false;
        bool runForever = false;
        bool dead = false;
    };
    struct TimerTarget {
        const void* target = nullptr;
        bool paused = false;
        std::vector<std::unique_ptr<Timer>> timers;
    };
    struct UpdateEntry {
        const void* target = nullptr;
        Callback callback;
        int priority = 0;
        std::uint64_t order = 0;
        bool dead = false;
    };

    // Runs one timer; false once it has finished.
    bool advance(Timer& timer, double dt);
    void compact();
    TimerTarget* findTimers(const void* target);
    const TimerTarget* findTimers(const void* target) const;
    bool pausedStateFor(const void* target, bool requested) const;

    std::vector<std::unique_ptr<UpdateEntry>> updates_;
    std::vector<std::unique_ptr<TimerTarget>> timerTargets_;
    // Targets paused, whether or not anything is scheduled for them yet.
    std::unordered_map<const void*, bool> pausedTargets_;
    // Live entries by target, so that node-heavy scenes do not search lists.
    std::unordered_map<const void*, TimerTarget*> timerIndex_;
    std::unordered_map<const void*, UpdateEntry*> updateIndex_;
    std::uint64_t nextOrder_ = 0;
    bool updating_ = false;
    bool needsCompact_ = false;
    float timeScale_ = 1.f;

    std::mutex functionsMutex_;
    std::vector<std::function<void()>> functions_;
};

}  // namespace engine
