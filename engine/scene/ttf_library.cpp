/*
 * Fills a table of SDL_ttf function pointers at run time, so the library need not be present when
 * the program starts. Loading goes through a shared helper with one fixed library name, and
 * opening looks up each function by its exported symbol.
 */
#include "engine/scene/ttf_library.h"

#include "engine/base/shared_library.h"

namespace engine {

namespace {

// The run-time name of the library the build's headers belong to.
constexpr const char* kLibraryName = "libSDL2_ttf-2.0.so.0";

}  // namespace

bool TtfLibrary::open(const std::string& fileName, std::string& why)
{
    void* handle = openSharedLibrary(fileName, why);
    if (!handle) return false;
    std::string missing;
    findSharedFunction(handle, "TTF_WasInit", WasInit, missing);
    findSharedFunction(handle, "TTF_Init", Init, missing);
    findSharedFunction(handle, "TTF_Quit", Quit, missing);
    findSharedFunction(handle, "TTF_OpenFont", OpenFont, missing);
    findSharedFunction(handle, "TTF_CloseFont", CloseFont, missing);
    findSharedFunction(handle, "TTF_SizeUTF8", SizeUTF8, missing);
    findSharedFunction(handle, "TTF_MeasureUTF8", MeasureUTF8, missing);
    findSharedFunction(handle, "TTF_FontLineSkip", FontLineSkip, missing);
    findSharedFunction(handle, "TTF_RenderUTF8_Blended", RenderUTF8_Blended, missing);
    // The verdict waits until all nine lookups have run, and a single missing symbol refuses the
    // library, because callers use the pointers without a fallback for each.
    if (!missing.empty()) why = fileName + " has no " + missing;
    return missing.empty();
}

const TtfLibrary* TtfLibrary::load(std::string& why)
{
    return loadSharedLibraryOnce<TtfLibrary>(kLibraryName, why);
}

}  // namespace engine
