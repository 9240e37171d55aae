#include "engine/io/curl_library.h"

#include <dlfcn.h>

#include <mutex>

namespace engine {

namespace {

// The run-time name of the library the build's headers belong to.
constexpr const char* kLibraryName = "libcurl.so.4";

template <typename Function>
bool resolve(void* library, const char* name, Function& function, std::string& missing)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    if (!function && missing.empty()) missing = name;
    return function != nullptr;
}

}  // namespace

bool CurlLibrary::open(const std::string& fileName, std::string& why)
{
    // Never closed: transfers may run until the program ends.
    void* handle = dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* error = dlerror();
        why = "cannot load " + fileName + (error ? std::string(": ") + error : std::string());
        return false;
    }
    std::string missing;
    bool all = true;
    all &= resolve(handle, "curl_global_init", global_init, missing);
    all &= resolve(handle, "curl_easy_init", easy_init, missing);
    all &= resolve(handle, "curl_easy_setopt", easy_setopt, missing);
    all &= resolve(handle, "curl_easy_getinfo", easy_getinfo, missing);
    all &= resolve(handle, "curl_easy_strerror", easy_strerror, missing);
    all &= resolve(handle, "curl_easy_cleanup", easy_cleanup, missing);
    all &= resolve(handle, "curl_slist_append", slist_append, missing);
    all &= resolve(handle, "curl_slist_free_all", slist_free_all, missing);
    all &= resolve(handle, "curl_multi_init", multi_init, missing);
    all &= resolve(handle, "curl_multi_add_handle", multi_add_handle, missing);
    all &= resolve(handle, "curl_multi_remove_handle", multi_remove_handle, missing);
    all &= resolve(handle, "curl_multi_perform", multi_perform, missing);
    all &= resolve(handle, "curl_multi_info_read", multi_info_read, missing);
    all &= resolve(handle, "curl_multi_poll", multi_poll, missing);
    all &= resolve(handle, "curl_multi_wakeup", multi_wakeup, missing);
    all &= resolve(handle, "curl_multi_cleanup", multi_cleanup, missing);
    if (!all) why = fileName + " has no " + missing;
    return all;
}

const CurlLibrary* CurlLibrary::load(std::string& why)
{
    static CurlLibrary library;
    static std::string failure;
    static bool loaded = false;
    static std::once_flag once;
    std::call_once(once, [] {
        if (!library.open(kLibraryName, failure)) return;
        if (library.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            failure = std::string(kLibraryName) + " did not initialise";
            return;
        }
        loaded = true;
    });
    if (!loaded) why = failure;
    return loaded ? &library : nullptr;
}

}  // namespace engine
