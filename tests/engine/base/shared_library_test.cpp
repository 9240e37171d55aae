// libcurl, SDL_mixer and SDL_ttf are opened by name when first needed; a library that is not
// there, or is not the one expected, is refused with a reason a person can act on.

#include "engine/base/shared_library.h"

#include <gtest/gtest.h>

#include "engine/audio/mixer_library.h"
#include "engine/io/curl_library.h"
#include "engine/scene/ttf_library.h"

namespace {

// The installed library opens with every function found; a file that is not there, and
// a library that is not this one (the C library), are refused, naming why.
template <typename Library>
void expectOnlyTheInstalledOneOpens(const std::string& installed, const std::string& firstFunction,
                                    void* (*lastFunction)(const Library&))
{
    struct Case {
        std::string fileName;
        bool opens;
        std::string reason;
    };
    const Case cases[] = {
        {installed, true, ""},
        {"libprismo-no-such-library.so.9", false, "cannot load libprismo-no-such-library.so.9"},
        {"libc.so.6", false, "libc.so.6 has no " + firstFunction},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        Library library;
        std::string why;
        EXPECT_EQ(library.open(c.fileName, why), c.opens);
        EXPECT_EQ(why.rfind(c.reason, 0), 0u) << why;
        EXPECT_EQ(lastFunction(library) != nullptr, c.opens);
    }
}

TEST(SharedLibraryTest, EachOpensOnlyItsInstalledLibrarySayingWhyNot)
{
    expectOnlyTheInstalledOneOpens<engine::CurlLibrary>(
        "libcurl.so.4", "curl_global_init",
        [](const engine::CurlLibrary& l) { return reinterpret_cast<void*>(l.multi_cleanup); });
    expectOnlyTheInstalledOneOpens<engine::MixerLibrary>(
        "libSDL2_mixer-2.0.so.0", "Mix_Init",
        [](const engine::MixerLibrary& l) { return reinterpret_cast<void*>(l.VolumeMusic); });
    expectOnlyTheInstalledOneOpens<engine::TtfLibrary>(
        "libSDL2_ttf-2.0.so.0", "TTF_WasInit",
        [](const engine::TtfLibrary& l) { return reinterpret_cast<void*>(l.RenderUTF8_Blended); });
}

TEST(SharedLibraryTest, EachLibraryLoadsOnceForEveryCaller)
{
    std::string why;
    const engine::CurlLibrary* curl = engine::CurlLibrary::load(why);
    ASSERT_NE(curl, nullptr) << why;
    EXPECT_EQ(engine::CurlLibrary::load(why), curl);
    CURL* easy = curl->easy_init();
    ASSERT_NE(easy, nullptr);
    curl->easy_cleanup(easy);
    const engine::MixerLibrary* mixer = engine::MixerLibrary::load(why);
    ASSERT_NE(mixer, nullptr) << why;
    EXPECT_EQ(engine::MixerLibrary::load(why), mixer);
}

}  // namespace
