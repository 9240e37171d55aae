// The Date header of a time source's reply, as the world clock reads it: any header
// block is refused, or read as a date whose four words ("day month year hh:mm:ss")
// name the very second the time gives, and which a source writing that date in the
// usual form would have had read the same.
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_support.h"
#include "game/storage/sp_world_time_request.h"

namespace {

using prismo::fuzz::require;

const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The number a word of digits spells; -1 for anything else.
long digits(const std::string& word)
{
    if (word.empty() || word.size() > 9) return -1;
    long value = 0;
    for (const char c : word) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The fields are taken as local time: one zone for every run, and one without
    // summer time, so that a second's fields are the same both ways.
    static const bool zoned = [] {
        setenv("TZ", "UTC", 1);
        tzset();
        return true;
    }();
    (void)zoned;

    int time = 0;
    std::vector<std::string> words;
    if (!SPWorldTimeRequest::readDate(prismo::fuzz::text(data, size), time, words)) return 0;

    require(words.size() == 4, "a date read into other than four words");
    const std::string& clock = words[3];
    require(clock.size() == 8 && clock[2] == ':' && clock[5] == ':', "a time of day not as hh:mm:ss");
    const long day = digits(words[0]), month = digits(words[1]), year = digits(words[2]);
    const long hour = digits(clock.substr(0, 2)), minute = digits(clock.substr(3, 2)),
               second = digits(clock.substr(6, 2));
    require(day >= 1 && month >= 1 && month <= 12 && year >= 0 && hour >= 0 && minute >= 0 && second >= 0,
            "a date word that is no number in its range");

    const std::time_t at = time;
    std::tm fields{};
    require(gmtime_r(&at, &fields) != nullptr, "a time with no date");
    require(fields.tm_mday == day && fields.tm_mon + 1 == month && fields.tm_year + 1900 == year &&
                fields.tm_hour == hour && fields.tm_min == minute && fields.tm_sec == second,
            "the words name another second than the time");

    const std::string header = "HTTP/1.1 200 OK\r\nDate: Mon, " + words[0] + " " + kMonths[month - 1] + " " +
                               words[2] + " " + clock + " GMT\r\n\r\n";
    int again = 0;
    std::vector<std::string> againWords;
    require(SPWorldTimeRequest::readDate(header, again, againWords),
            "the date as a source writes it is refused");
    require(again == time && againWords == words, "the date as a source writes it reads differently");
    return 0;
}
