// libcurl, SDL_mixer and SDL_ttf are opened by name when first needed; a library that is not
// there, or is not the one expected, is refused with a reason a person can act on.

#include "engine/base/shared_library.h"

#include <gtest/gtest.h>

#include "engine/audio/mixer_library.h"
#include "engine/io/curl_library.h"
#include "engine/scene/ttf_library.h"

namespace {

struct Case {
    const char* fileName;
    bool opens;
    const char* reason;
};

template <typename Library>
void expectOpens(const Case& c, void* (*anyFunction)(const Library&))
{
    SCOPED_TRACE(c.fileName);
    Library library;
    std::string why;
    EXPECT_EQ(library.open(c.fileName, why), c.opens);
    EXPECT_EQ(why.rfind(c.reason, 0), 0u) << why;
    EXPECT_EQ(anyFunction(library) != nullptr, c.opens);
}

TEST(SharedLibraryTest, CurlOpensTheInstalledLibraryAndRefusesOthersSayingWhy)
{
    const Case cases[] = {
        {"libcurl.so.4", true, ""},
        {"libprismo-no-such-library.so.9", false, "cannot load libprismo-no-such-library.so.9"},
        {"libc.so.6", false, "libc.so.6 has no curl_global_init"},
    };
    for (const Case& c : cases)
        expectOpens<engine::CurlLibrary>(
            c, [](const engine::CurlLibrary& l) { return reinterpret_cast<void*>(l.multi_cleanup); });
}

TEST(SharedLibraryTest, MixerOpensTheInstalledLibraryAndRefusesOthersSayingWhy)
{
    const Case cases[] = {
        {"libSDL2_mixer-2.0.so.0", true, ""},
        {"libprismo-no-such-library.so.9", false, "cannot load libprismo-no-such-library.so.9"},
        {"libc.so.6", false, "libc.so.6 has no Mix_Init"},
    };
    for (const Case& c : cases)
        expectOpens<engine::MixerLibrary>(
            c, [](const engine::MixerLibrary& l) { return reinterpret_cast<void*>(l.VolumeMusic); });
}

TEST(SharedLibraryTest, TtfOpensTheInstalledLibraryAndRefusesOthersSayingWhy)
{
    const Case cases[] = {
        {"libSDL2_ttf-2.0.so.0", true, ""},
        {"libprismo-no-such-library.so.9", false, "cannot load libprismo-no-such-library.so.9"},
        {"libc.so.6", false, "libc.so.6 has no TTF_WasInit"},
    };
    for (const Case& c : cases)
        expectOpens<engine::TtfLibrary>(
            c, [](const engine::TtfLibrary& l) { return reinterpret_cast<void*>(l.RenderUTF8_Blended); });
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
