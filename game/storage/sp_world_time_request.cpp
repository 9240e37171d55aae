#include "game/storage/sp_world_time_request.h"

#include <cctype>
#include <cstdio>
#include <ctime>
#include <limits>
#include <sstream>

#include "engine/base/ref_ptr.h"
#include "engine/io/http_client.h"
#include "game/storage/sp_world_time_delegate.h"

namespace {

// The build settings' hosts until the program says otherwise.
std::string& sourceSlot(int index)
{
    static std::string first = PRISMO_TIME_SOURCE_1;
    static std::string second = PRISMO_TIME_SOURCE_2;
    return index == 1 ? second : first;
}

const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The value of the Date header line: the text after its colon, up to the line feed.
// Header names are matched without regard to case, since HTTP/2 replies spell them
// in lower case.
std::string dateLine(const std::string& block)
{
    std::size_t start = 0;
    while (start < block.size()) {
        std::size_t end = block.find('\n', start);
        if (end == std::string::npos) end = block.size();
        const std::string line = block.substr(start, end - start);
        if (line.size() > 4 && std::tolower(static_cast<unsigned char>(line[0])) == 'd' &&
            std::tolower(static_cast<unsigned char>(line[1])) == 'a' &&
            std::tolower(static_cast<unsigned char>(line[2])) == 't' &&
            std::tolower(static_cast<unsigned char>(line[3])) == 'e') {
            const std::size_t colon = line.find(':');
            bool nameOnly = colon != std::string::npos;
            for (std::size_t i = 4; nameOnly && i < colon; ++i) nameOnly = line[i] == ' ' || line[i] == '\t';
            if (nameOnly) return line.substr(colon + 1);
        }
        start = end + 1;
    }
    return std::string();
}

// The number a word of one to `most` digits spells; -1 for any other word.
int digits(const std::string& word, std::size_t most)
{
    if (word.empty() || word.size() > most) return -1;
    int value = 0;
    for (const char c : word) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// The calendar fields of "day Mon year hh:mm:ss": a day of one or two digits that the
// month has, the month's English name, a year of four digits and a time of day of
// two digits each. False for any other words.
bool calendarSecond(const std::vector<std::string>& words, std::tm& fields)
{
    if (words.size() != 4 || words[3].size() != 8 || words[3][2] != ':' || words[3][5] != ':') return false;
    int month = 0;
    while (month < 12 && words[1] != kMonths[month]) ++month;
    const int day = digits(words[0], 2), year = digits(words[2], 4);
    const std::string& clock = words[3];
    const int hour = digits(clock.substr(0, 2), 2), minute = digits(clock.substr(3, 2), 2),
              second = digits(clock.substr(6, 2), 2);
    if (month == 12 || year < 1000 || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
        second > 59)
        return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int length[12] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (day < 1 || day > length[month]) return false;
    fields = std::tm{};
    fields.tm_mday = day;
    fields.tm_mon = month;
    fields.tm_year = year - 1900;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    return true;
}

}  // namespace

SPWorldTimeRequest* SPWorldTimeRequest::create(SPWorldTimeDelegate* delegate)
{
    return new SPWorldTimeRequest(delegate);
}

std::string SPWorldTimeRequest::getSourceUrl(int index)
{
    return sourceSlot(index);
}

void SPWorldTimeRequest::setSourceUrl(int index, const std::string& url)
{
    sourceSlot(index) = url;
}

bool SPWorldTimeRequest::readDate(const std::string& headerBlock, int& time, std::vector<std::string>& words)
{
    // "Tue, 15 Nov 1994 08:12:31 GMT": after the weekday the day, the month, the year and
    // the time; the zone goes. The words are what the game keeps of the date, so they
    // must name the very second the time is: no "31 Feb", no leap second, no "20:5:42".
    const std::string text = dateLine(headerBlock);
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos) return false;
    std::vector<std::string> read;
    std::istringstream split(text.substr(comma + 1));
    for (std::string word; read.size() < 4 && split >> word;) read.push_back(word);
    std::tm calendar{};
    if (!calendarSecond(read, calendar)) return false;

    // mktime reports failure only through a -1 that is also a second of 1969; the day
    // of the week it fills in tells the two apart.
    const int month = calendar.tm_mon + 1;
    calendar.tm_wday = -1;
    const std::time_t seconds = std::mktime(&calendar);
    if (calendar.tm_wday < 0) return false;
    // The clock is an int: a date it cannot hold would come back wrapped decades away.
    if (seconds < std::numeric_limits<int>::min() || seconds > std::numeric_limits<int>::max()) return false;
    time = static_cast<int>(seconds);
    read[1] = std::to_string(month);
    words = std::move(read);
    return true;
}

void SPWorldTimeRequest::perform(int index)
{
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setRequestType(engine::HttpRequest::Type::POST);
    request->setUrl(getSourceUrl(index));
    request->setRequestData("", 0);
    // Held until the reply is read, whoever else lets go of it.
    engine::RefPtr<SPWorldTimeRequest> self(this);
    request->setResponseCallback([self](engine::HttpClient*, engine::HttpResponse* response) {
        self->didGetResponse_ = true;
        SPWorldTimeDelegate* delegate = self->delegate_;
        if (!delegate) return;
        if (!response || !response->isSucceed()) {
            delegate->didNotReceiveDataFrom(self.get());
            return;
        }
        const std::vector<char>& header = response->getResponseHeader();
        int time = 0;
        std::vector<std::string> words;
        if (!readDate(std::string(header.begin(), header.end()), time, words)) {
            delegate->didReceiveWrongDataFrom(self.get());
            return;
        }
        delegate->didReceiveDataFrom(self.get(), time, words);
    });
    engine::HttpClient::getInstance()->send(request);
}
