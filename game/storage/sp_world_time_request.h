#pragma once

#include <string>
#include <vector>

#include "engine/base/ref.h"

class SPWorldTimeDelegate;

// One question to a time source: a POST with an empty body to the root of a public web
// host, whose reply's Date header gives the time. The reply is read on the main thread
// and reported to the delegate.
class SPWorldTimeRequest : public engine::Ref {
public:
    // A new request (one reference, the caller's).
    static SPWorldTimeRequest* create(SPWorldTimeDelegate* delegate);

    // The time sources: index 1 is the second, any other the first. They come from the
    // build settings and can be pointed elsewhere while the program runs.
    static std::string getSourceUrl(int index);
    static void setSourceUrl(int index, const std::string& url);

    // Sends the request to source `index`.
    void perform(int index);

    SPWorldTimeDelegate* getDelegate() const { return delegate_; }
    // Nobody hears the reply once the delegate is cleared.
    void setDelegate(SPWorldTimeDelegate* delegate) { delegate_ = delegate; }
    bool getDidGetResponse() const { return didGetResponse_; }

    // Reads the Date header out of a reply's header block: the calendar time (the
    // fields taken as local time) and the words "day month year hh:mm:ss", the month as
    // its number. False when there is no date that can be read (one that is not
    // "d[d] Mon yyyy hh:mm:ss", or names a second the calendar does not have: 31 February,
    // 24:00:00, a leap second), or for one whose time an int cannot hold (in UTC: after
    // 19 January 2038 03:14:07 or before 13 December 1901 20:45:52).
    static bool readDate(const std::string& headerBlock, int& time, std::vector<std::string>& words);

private:
    explicit SPWorldTimeRequest(SPWorldTimeDelegate* delegate) : delegate_(delegate) {}

    SPWorldTimeDelegate* delegate_ = nullptr;
    bool didGetResponse_ = false;
};
