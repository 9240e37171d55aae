#pragma once

#include <functional>
#include <string>

namespace engine {

// Opening a web link is the platform's business: the host installs the
// opener (the desktop's URL opener, or the Android activity). Without one,
// a link is only logged.
using URLOpener = std::function<bool(const std::string& url)>;

// Returns the opener that was installed before.
URLOpener setURLOpener(URLOpener opener);

// True when the opener took the link. An empty link opens nothing.
bool openURL(const std::string& url);

}  // namespace engine
