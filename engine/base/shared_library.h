#pragma once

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

}  // namespace engine
