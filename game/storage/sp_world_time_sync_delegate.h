#pragma once

class SPWorldTime;

// Told each time the world clock was set from a reply.
class SPWorldTimeSyncDelegate {
public:
    virtual ~SPWorldTimeSyncDelegate() = default;
    virtual void worldTimeDidSync(SPWorldTime* /*worldTime*/) {}
};
