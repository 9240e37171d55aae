// libcurl is opened by name when the first request goes out; a library that is not there,
// or is not libcurl, is refused with a reason a person can act on.

#include "engine/io/curl_library.h"

#include <gtest/gtest.h>

namespace {

TEST(CurlLibraryTest, OpensTheInstalledLibraryAndRefusesOthersSayingWhy)
{
    struct Case {
        const char* fileName;
        bool opens;
        const char* reason;
    };
    const Case cases[] = {
        {"libcurl.so.4", true, ""},
        {"libprismo-no-such-library.so.9", false, "cannot load libprismo-no-such-library.so.9"},
        {"libc.so.6", false, "libc.so.6 has no curl_global_init"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        engine::CurlLibrary library;
        std::string why;
        EXPECT_EQ(library.open(c.fileName, why), c.opens);
        EXPECT_EQ(why.rfind(c.reason, 0), 0u) << why;
        EXPECT_EQ(library.multi_wakeup != nullptr, c.opens);
    }
}

TEST(CurlLibraryTest, LoadsOnceForEveryCaller)
{
    std::string why;
    const engine::CurlLibrary* first = engine::CurlLibrary::load(why);
    ASSERT_NE(first, nullptr) << why;
    EXPECT_EQ(engine::CurlLibrary::load(why), first);
    CURL* easy = first->easy_init();
    ASSERT_NE(easy, nullptr);
    first->easy_cleanup(easy);
}

}  // namespace
