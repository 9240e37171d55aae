/*
 * Keeps each timer as one integer in the settings store, the clock reading at its start, and works
 * out the rest from that when asked; nothing counts down in memory. The marks for world timers
 * live only in the singleton, so a name has to be marked again in each run before its timer is
 * started or read. Otherwise the start and the later reading would come from different clocks.
 */
#include "game/storage/sp_timers.h"

#include <algorithm>
#include <cstdio>

#include "game/storage/sp_user_default.h"
#include "game/storage/sp_world_time.h"

std::shared_ptr<SPTimers> SPTimers::sptimers_instance;

std::shared_ptr<SPTimers> SPTimers::getInstance()
{
    if (!sptimers_instance) sptimers_instance.reset(new SPTimers());
    return sptimers_instance;
}

void SPTimers::set_timer_sync_world(const std::string& name)
{
    // A name added twice changes nothing, since the lookup only asks whether it is there.
    getInstance()->worldTimers_.push_back(name);
}

bool SPTimers::is_timer_world(const std::string& name)
{
    const auto& names = getInstance()->worldTimers_;
    return std::find(names.begin(), names.end(), name) != names.end();
}

int SPTimers::getTime(const std::string& name)
{
    if (!name.empty() && is_timer_world(name)) return SPWorldTime::getInstance()->get_time();
    return SPWorldTime::deviceTime();
}

int SPTimers::getWorldTime()
{
    return SPWorldTime::getInstance()->get_time();
}

void SPTimers::start(const std::string& name)
{
    SPUserDefault::getInstance()->setIntegerForKey(name.c_str(), getTime(name));
}

void SPTimers::stop(const std::string& name)
{
    // Zero is the mark for not running; the entry itself stays in the store.
    SPUserDefault::getInstance()->setIntegerForKey(name.c_str(), 0);
}

int SPTimers::getTimeStart(const std::string& name)
{
    return SPUserDefault::getInstance()->getIntegerForKey(name.c_str(), 0);
}

bool SPTimers::timerExist(const std::string& name)
{
    return getTimeStart(name) != 0;
}

long SPTimers::getTimeLeft(const std::string& name, long duration)
{
    const long started = getTimeStart(name);
    if (started == 0) return 0;
    // Started at 1000 with a duration of 60: at 1045 this gives 15, at 1070 it gives -10.
    return duration + started - getTime(name);
}

std::string SPTimers::getTimeLeft(const std::string& name, long duration, int time_format)
{
    return getTimeString(getTimeLeft(name, duration), time_format);
}

std::string SPTimers::getTimeString(long seconds, int time_format)
{
    // 3725 seconds split into 1, 2 and 5: FORMAT_HMS prints 01:02:05, FORMAT_MS leaves out the
    // hour (02:05) and FORMAT_TOTAL_MS prints 62:05.
    const long h = seconds / 3600;
    const long m = (seconds / 60) % 60;
    const long s = seconds % 60;
    char text[64] = {};
    switch (time_format) {
        case FORMAT_HMS:
            std::snprintf(text, sizeof text, "%02li:%02li:%02li", h, m, s);
            break;
        case FORMAT_MS:
            std::snprintf(text, sizeof text, "%02li:%02li", m, s);
            break;
        case FORMAT_MSC:
            // The durations are whole seconds: the hundredths are always zero.
            std::snprintf(text, sizeof text, "%02li:%02li:%02li", m, s, 0L);
            break;
        case FORMAT_S:
            std::snprintf(text, sizeof text, "%02li", s);
            break;
        case FORMAT_TOTAL_MS:
            std::snprintf(text, sizeof text, "%02li:%02li", 60 * h + m, s);
            break;
        default:
            break;
    }
    return text;
}
