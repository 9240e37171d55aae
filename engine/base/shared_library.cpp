/*
 * Wraps the dynamic loader so that failures come back as text or a symbol name.
 */
#include "engine/base/shared_library.h"

#include <dlfcn.h>

namespace engine {

void* openSharedLibrary(const std::string& fileName, std::string& why)
{
    // RTLD_NOW resolves undefined functions here, so an unresolved one fails the open instead of a
    // later call.
    void* library = dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* error = dlerror();
        why = "cannot load " + fileName + (error ? std::string(": ") + error : std::string());
    }
    return library;
}

void* findSharedFunction(void* library, const char* name, std::string& missing)
{
    void* function = library ? dlsym(library, name) : nullptr;
    if (!function && missing.empty()) missing = name;
    return function;
}

}  // namespace engine
