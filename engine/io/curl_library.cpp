/*
 * Binds libcurl's functions to member pointers at run time and initialises the library. `load`
 * gives the library name and an initialising step to `loadSharedLibraryOnce`, while `open` fills
 * the table of pointers, one symbol at a time. The pointers have to be in place before the
 * initialising step, since that step itself calls through `global_init`.
 */
#include "engine/io/curl_library.h"

#include "engine/base/shared_library.h"

namespace engine {

namespace {

// The run-time name of the library the build's headers belong to.
constexpr const char* kLibraryName = "libcurl.so.4";

}  // namespace

// When this returns false some pointers may still be null, so the object must not be used for
// calls.
bool CurlLibrary::open(const std::string& fileName, std::string& why)
{
    // Never closed: transfers may run until the program ends.
    void* handle = openSharedLibrary(fileName, why);
    if (!handle) return false;
    std::string missing;
    // No lookup is checked on its own: all share `missing`, which decides at the end whether the
    // table is complete.
    findSharedFunction(handle, "curl_global_init", global_init, missing);
    findSharedFunction(handle, "curl_easy_init", easy_init, missing);
    findSharedFunction(handle, "curl_easy_setopt", easy_setopt, missing);
    findSharedFunction(handle, "curl_easy_getinfo", easy_getinfo, missing);
    findSharedFunction(handle, "curl_easy_strerror", easy_strerror, missing);
    findSharedFunction(handle, "curl_easy_cleanup", easy_cleanup, missing);
    findSharedFunction(handle, "curl_slist_append", slist_append, missing);
    findSharedFunction(handle, "curl_slist_free_all", slist_free_all, missing);
    findSharedFunction(handle, "curl_multi_init", multi_init, missing);
    findSharedFunction(handle, "curl_multi_add_handle", multi_add_handle, missing);
    findSharedFunction(handle, "curl_multi_remove_handle", multi_remove_handle, missing);
    findSharedFunction(handle, "curl_multi_perform", multi_perform, missing);
    findSharedFunction(handle, "curl_multi_info_read", multi_info_read, missing);
    findSharedFunction(handle, "curl_multi_poll", multi_poll, missing);
    findSharedFunction(handle, "curl_multi_wakeup", multi_wakeup, missing);
    findSharedFunction(handle, "curl_multi_cleanup", multi_cleanup, missing);
    // With `missing` holding "curl_multi_poll", `why` becomes "libcurl.so.4 has no
    // curl_multi_poll".
    if (!missing.empty()) why = fileName + " has no " + missing;
    return missing.empty();
}

const CurlLibrary* CurlLibrary::load(std::string& why)
{
    return loadSharedLibraryOnce<CurlLibrary>(kLibraryName, why,
                                              [](const CurlLibrary& curl, std::string& failure) {
                                                  // Any code but CURLE_OK counts as a failed load,
                                                  // with the reason put in `failure`.
                                                  if (curl.global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK)
                                                      return true;
                                                  failure = std::string(kLibraryName) + " did not initialise";
                                                  return false;
                                              });
}

}  // namespace engine
