/*
 * Keeps one process-wide opener in a function-local static and hands non-empty links to it;
 * replacing it returns the old one, so a caller can put that back later.
 */
#include "engine/platform/open_url.h"

#include <utility>

#include "engine/base/log.h"

namespace engine {

namespace {
URLOpener& opener()
{
    static URLOpener current;
    return current;
}
}  // namespace

URLOpener setURLOpener(URLOpener next)
{
    URLOpener old = std::move(opener());
    opener() = std::move(next);
    return old;
}

bool openURL(const std::string& url)
{
    if (url.empty()) return false;
    if (!opener()) {
        log("open url: %s", url.c_str());
        return false;
    }
    return opener()(url);
}

}  // namespace engine
