// Under the leak checker, keeps the system's GL driver libraries mapped until
// the process ends. The driver is unloaded when the last context goes, and the
// few allocations it keeps for the whole process would then be reported with
// no module name, beyond the reach of tests/lsan.supp.
#if defined(__SANITIZE_ADDRESS__)

#include <dlfcn.h>

#include <string>

namespace {

void keepMapped(const char* library)
{
    // The handle is kept on purpose: RTLD_NODELETE pins the library anyway.
    dlopen(library, RTLD_LAZY | RTLD_NODELETE);
}

const bool kPinned = [] {
    keepMapped("libEGL.so.1");
    void* mesa = dlopen("libEGL_mesa.so.0", RTLD_LAZY | RTLD_NODELETE);
    if (!mesa) return false;
    // The software rasteriser sits in the "dri" folder beside the vendor library.
    Dl_info info{};
    void* entry = dlsym(mesa, "__egl_Main");
    if (entry && dladdr(entry, &info) && info.dli_fname) {
        std::string path = info.dli_fname;
        path = path.substr(0, path.find_last_of('/') + 1) + "dri/swrast_dri.so";
        keepMapped(path.c_str());
    }
    return true;
}();

}  // namespace

#endif
