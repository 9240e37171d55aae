#pragma once

#include <memory>
#include <string>
#include <vector>

// Named timers whose start times live in the settings store, so they keep running
// while the game is closed. A timer runs on the device clock unless its name was
// marked as a world timer, which runs on the world clock (SPWorldTime).
class SPTimers {
public:
    // How `getTimeString` prints a duration: 0 "hh:mm:ss", 1 "mm:ss", 2 "mm:ss:cc"
    // (hundredths), 3 "ss", 4 "mm:ss" with the hours counted into the minutes.
    enum time_format { FORMAT_HMS = 0, FORMAT_MS = 1, FORMAT_MSC = 2, FORMAT_S = 3, FORMAT_TOTAL_MS = 4 };

    static std::shared_ptr<SPTimers> getInstance();

    static void set_timer_sync_world(const std::string& name);
    static bool is_timer_world(const std::string& name);
    // The clock the timer runs on, now.
    static int getTime(const std::string& name);
    static int getWorldTime();

    static void start(const std::string& name);
    static void stop(const std::string& name);
    // When the timer started; 0 when it is not running.
    static int getTimeStart(const std::string& name);
    static bool timerExist(const std::string& name);
    // Seconds left of `duration` since the start: 0 when not running, negative once
    // run out.
    static long getTimeLeft(const std::string& name, long duration);
    static std::string getTimeLeft(const std::string& name, long duration, int time_format);
    // Empty for a format not listed above.
    static std::string getTimeString(long seconds, int time_format);

    SPTimers(const SPTimers&) = delete;
    SPTimers& operator=(const SPTimers&) = delete;

private:
    SPTimers() = default;

    std::vector<std::string> worldTimers_;

    static std::shared_ptr<SPTimers> sptimers_instance;
};
