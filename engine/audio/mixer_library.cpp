/*
 * Fills a table of SDL_mixer function pointers by looking each one up by name in the shared
 * library. Callers go through load, which passes the fixed library name to the once-only loader,
 * while open does the lookups for one given file. The table counts as usable only when every
 * lookup succeeded, so callers need not test single pointers.
 */
#include "engine/audio/mixer_library.h"

#include "engine/base/shared_library.h"

namespace engine {

namespace {

// The run-time name of the library the build's headers belong to.
constexpr const char* kLibraryName = "libSDL2_mixer-2.0.so.0";

}  // namespace

bool MixerLibrary::open(const std::string& fileName, std::string& why)
{
    // When the library cannot be opened, the reason is the one openSharedLibrary left in `why`,
    // and the pointers stay null.
    void* handle = openSharedLibrary(fileName, why);
    if (!handle) return false;
    // Shared by all the lookups below and tested once at the end; it must stay empty for the table
    // to be accepted. A function added to the struct needs its own line here, or its pointer stays
    // null although open succeeds.
    std::string missing;
    findSharedFunction(handle, "Mix_Init", Init, missing);
    findSharedFunction(handle, "Mix_Quit", Quit, missing);
    findSharedFunction(handle, "Mix_OpenAudio", OpenAudio, missing);
    findSharedFunction(handle, "Mix_CloseAudio", CloseAudio, missing);
    findSharedFunction(handle, "Mix_QuerySpec", QuerySpec, missing);
    findSharedFunction(handle, "Mix_AllocateChannels", AllocateChannels, missing);
    findSharedFunction(handle, "Mix_LoadWAV_RW", LoadWAV_RW, missing);
    findSharedFunction(handle, "Mix_QuickLoad_RAW", QuickLoad_RAW, missing);
    findSharedFunction(handle, "Mix_FreeChunk", FreeChunk, missing);
    findSharedFunction(handle, "Mix_LoadMUS", LoadMUS, missing);
    findSharedFunction(handle, "Mix_FreeMusic", FreeMusic, missing);
    findSharedFunction(handle, "Mix_PlayChannelTimed", PlayChannelTimed, missing);
    findSharedFunction(handle, "Mix_HaltChannel", HaltChannel, missing);
    findSharedFunction(handle, "Mix_Playing", Playing, missing);
    findSharedFunction(handle, "Mix_Pause", Pause, missing);
    findSharedFunction(handle, "Mix_Resume", Resume, missing);
    findSharedFunction(handle, "Mix_Volume", Volume, missing);
    findSharedFunction(handle, "Mix_SetPanning", SetPanning, missing);
    findSharedFunction(handle, "Mix_PlayMusic", PlayMusic, missing);
    findSharedFunction(handle, "Mix_HaltMusic", HaltMusic, missing);
    findSharedFunction(handle, "Mix_PauseMusic", PauseMusic, missing);
    findSharedFunction(handle, "Mix_ResumeMusic", ResumeMusic, missing);
    findSharedFunction(handle, "Mix_PausedMusic", PausedMusic, missing);
    findSharedFunction(handle, "Mix_PlayingMusic", PlayingMusic, missing);
    findSharedFunction(handle, "Mix_VolumeMusic", VolumeMusic, missing);
    // Written only on failure, so a successful open leaves no message from here.
    if (!missing.empty()) why = fileName + " has no " + missing;
    return missing.empty();
}

const MixerLibrary* MixerLibrary::load(std::string& why)
{
    return loadSharedLibraryOnce<MixerLibrary>(kLibraryName, why);
}

}  // namespace engine
