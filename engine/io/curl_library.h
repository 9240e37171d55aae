#pragma once

#include <curl/curl.h>

#include <string>

namespace engine {

// libcurl, opened by name when the first request goes out instead of by the program's
// start: it and the libraries it pulls in were a tenth of the time to the first frame,
// for a game that may never make a request. Only the functions the HTTP client calls.
struct CurlLibrary {
    // The library, loaded and initialised on the first call (from any thread); null when
    // it cannot be, with the reason in `why`.
    static const CurlLibrary* load(std::string& why);
    // Opens the library of that file name and finds every function; false, and the
    // reason in `why`, when it is not there or lacks one. Not initialised.
    bool open(const std::string& fileName, std::string& why);

    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_slist_append) slist_append = nullptr;
    decltype(&curl_slist_free_all) slist_free_all = nullptr;
    decltype(&curl_multi_init) multi_init = nullptr;
    decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&curl_multi_perform) multi_perform = nullptr;
    decltype(&curl_multi_info_read) multi_info_read = nullptr;
    decltype(&curl_multi_poll) multi_poll = nullptr;
    decltype(&curl_multi_wakeup) multi_wakeup = nullptr;
    decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
};

}  // namespace engine
