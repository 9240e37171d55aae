#pragma once

#include <string>
#include <vector>

class SPWorldTimeRequest;

// Hears how a world-time request ended. Every operation does nothing unless overridden.
class SPWorldTimeDelegate {
public:
    virtual ~SPWorldTimeDelegate() = default;
    // A usable date came back: `time` is its calendar time, `words` its day, month
    // number, year and time of day.
    virtual void didReceiveDataFrom(SPWorldTimeRequest* /*request*/, int /*time*/,
                                    std::vector<std::string> /*words*/)
    {
    }
    // No reply at all (no connection, refused, timed out).
    virtual void didNotReceiveDataFrom(SPWorldTimeRequest* /*request*/) {}
    // A reply without a date that can be read.
    virtual void didReceiveWrongDataFrom(SPWorldTimeRequest* /*request*/) {}
};
