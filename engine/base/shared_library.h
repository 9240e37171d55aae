#pragma once

#include <mutex>
#include <string>

namespace engine {

// Opens the shared library of that file name for the rest of the run (it is never
// closed); null, and dlopen's reason in `why`, when it cannot.
void* openSharedLibrary(const std::string& fileName, std::string& why);

// The function `name` of an opened library, or null; the first name not found goes to
// `missing`, so that one check after a table of them can say which.
void* findSharedFunction(void* library, const char* name, std::string& missing);

template <typename Function>
void findSharedFunction(void* library, const char* name, Function& function, std::string& missing)
{
    function = reinterpret_cast<Function>(findSharedFunction(library, name, missing));
}

// The `Table` of a library's functions (it has `bool open(fileName, why)`), opened from
// `fileName` once for the whole run on the first call, from any thread, then given the
// chance to `initialise` the library; null, and the reason in `why`, when either fails.
template <typename Table>
const Table* loadSharedLibraryOnce(const char* fileName, std::string& why,
                                   bool (*initialise)(const Table&, std::string&) = nullptr)
{
    static Table table;
    static std::string failure;
    static bool loaded = false;
    static std::once_flag once;
    std::call_once(once, [fileName, initialise] {
        loaded = table.open(fileName, failure) && (!initialise || initialise(table, failure));
    });
    if (!loaded) why = failure;
    return loaded ? &table : nullptr;
}

}  // namespace engine
