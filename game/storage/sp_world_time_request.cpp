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

// "day month year hh:mm:ss": a day of one or two digits that the month has, a month
// by its number, a year of four digits, and a time of day of two digits each.
bool isCalendarSecond(const std::vector<std::string>& words)
{
    if (words.size() != 4 || words[3].size() != 8 || words[3][2] != ':' || words[3][5] != ':') return false;
    const int day = digits(words[0], 2), month = digits(words[1], 2), year = digits(words[2], 4);
    const std::string& clock = words[3];
    const int hour = digits(clock.substr(0, 2), 2), minute = digits(clock.substr(3, 2), 2),
              second = digits(clock.substr(6, 2), 2);
    if (month < 1 || month > 12 || year < 0 || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
        second < 0 || second > 59)
        return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int length[12] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return day >= 1 && day <= length[month - 1];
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
    // "Tue, 15 Nov 1994 08:12:31 GMT": the weekday and the zone go, the month becomes
    // its number, leaving "15 11 1994 08:12:31".
    std::string text = dateLine(headerBlock);
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos) return false;
    text = comma + 2 <= text.size() ? text.substr(comma + 2) : std::string();
    const std::size_t lastColon = text.rfind(':');
    if (lastColon == std::string::npos) return false;
    // Only a zone may follow the seconds: "08:12:315" is no time.
    if (lastColon + 3 < text.size() && !std::isspace(static_cast<unsigned char>(text[lastColon + 3])))
        return false;
    text = text.substr(0, lastColon + 3);
    for (int month = 0; month < 12; ++month) {
        const std::size_t at = text.find(kMonths[month]);
        if (at == std::string::npos || at == 0) continue;
        text.replace(at, 3, std::to_string(month + 1));
        break;
    }
    std::vector<std::string> read;
    std::istringstream split(text);
    for (std::string word; split >> word;) read.push_back(word);
    // The words are what the game keeps of the date: they must name the second the
    // time will be, not one the calendar moves on from ("31 2", "23:59:60").
    if (!isCalendarSecond(read)) return false;

    std::tm calendar{};
    const char* rest = strptime(text.c_str(), "%d %m %Y %H:%M:%S", &calendar);
    // A date that does not read whole is no date: it would set the clock to nonsense.
    if (!rest || *rest != '\0') return false;
    // mktime reports failure only through a -1 that is also a second of 1969; the day
    // of the week it fills in tells the two apart.
    calendar.tm_wday = -1;
    const std::time_t seconds = std::mktime(&calendar);
    if (calendar.tm_wday < 0) return false;
    // The clock is an int: a date it cannot hold would come back wrapped decades away.
    if (seconds < std::numeric_limits<int>::min() || seconds > std::numeric_limits<int>::max()) return false;
    time = static_cast<int>(seconds);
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
