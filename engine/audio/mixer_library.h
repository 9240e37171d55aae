#pragma once

#include <SDL_mixer.h>

#include <string>

namespace engine {

// SDL_mixer, opened by name when sound is first asked for instead of by the program's
// start: a run without sound (offscreen, muted) never loads it or the codec libraries it
// pulls in. Only the functions the mixer backend calls.
struct MixerLibrary {
    // The library, loaded on the first call; null when it cannot be, the reason in `why`.
    static const MixerLibrary* load(std::string& why);
    // Opens the library of that file name and finds every function; false, and the
    // reason in `why`, when it is not there or lacks one.
    bool open(const std::string& fileName, std::string& why);

    decltype(&Mix_Init) Init = nullptr;
    decltype(&Mix_Quit) Quit = nullptr;
    decltype(&Mix_OpenAudio) OpenAudio = nullptr;
    decltype(&Mix_CloseAudio) CloseAudio = nullptr;
    decltype(&Mix_QuerySpec) QuerySpec = nullptr;
    decltype(&Mix_AllocateChannels) AllocateChannels = nullptr;
    decltype(&Mix_LoadWAV_RW) LoadWAV_RW = nullptr;
    decltype(&Mix_QuickLoad_RAW) QuickLoad_RAW = nullptr;
    decltype(&Mix_FreeChunk) FreeChunk = nullptr;
    decltype(&Mix_LoadMUS) LoadMUS = nullptr;
    decltype(&Mix_FreeMusic) FreeMusic = nullptr;
    decltype(&Mix_PlayChannelTimed) PlayChannelTimed = nullptr;
    decltype(&Mix_HaltChannel) HaltChannel = nullptr;
    decltype(&Mix_Playing) Playing = nullptr;
    decltype(&Mix_Pause) Pause = nullptr;
    decltype(&Mix_Resume) Resume = nullptr;
    decltype(&Mix_Volume) Volume = nullptr;
    decltype(&Mix_SetPanning) SetPanning = nullptr;
    decltype(&Mix_PlayMusic) PlayMusic = nullptr;
    decltype(&Mix_HaltMusic) HaltMusic = nullptr;
    decltype(&Mix_PauseMusic) PauseMusic = nullptr;
    decltype(&Mix_ResumeMusic) ResumeMusic = nullptr;
    decltype(&Mix_PausedMusic) PausedMusic = nullptr;
    decltype(&Mix_PlayingMusic) PlayingMusic = nullptr;
    decltype(&Mix_VolumeMusic) VolumeMusic = nullptr;
};

}  // namespace engine
