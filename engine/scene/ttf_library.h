#pragma once

#include <SDL_ttf.h>

#include <string>

namespace engine {

// SDL_ttf, opened by name when the first label is drawn instead of by the program's
// start: the splash shows no text, and the library, FreeType, HarfBuzz and what they pull
// in are then loaded after the first frame. Only the functions labels call.
struct TtfLibrary {
    // The library, loaded on the first call; null when it cannot be, the reason in `why`.
    static const TtfLibrary* load(std::string& why);
    // Opens the library of that file name and finds every function; false, and the
    // reason in `why`, when it is not there or lacks one.
    bool open(const std::string& fileName, std::string& why);

    decltype(&TTF_WasInit) WasInit = nullptr;
    decltype(&TTF_Init) Init = nullptr;
    decltype(&TTF_Quit) Quit = nullptr;
    decltype(&TTF_OpenFont) OpenFont = nullptr;
    decltype(&TTF_CloseFont) CloseFont = nullptr;
    decltype(&TTF_SizeUTF8) SizeUTF8 = nullptr;
    decltype(&TTF_MeasureUTF8) MeasureUTF8 = nullptr;
    decltype(&TTF_FontLineSkip) FontLineSkip = nullptr;
    decltype(&TTF_RenderUTF8_Blended) RenderUTF8_Blended = nullptr;
};

}  // namespace engine
