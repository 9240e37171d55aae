#include "game/ui/sp_http_request_helper.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "engine/io/http_client.h"
#include "game/ui/sp_url_image.h"
#include "game/ui/sp_url_image_delegate.h"
#include "tests/game/ui/remote_picture.h"
#include "tests/support/director_fixture.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/zeros.h"

namespace {

using engine::RefPtr;
using prismo::test::LoopbackHttpServer;
using namespace std::chrono_literals;

// Made on first use inside a test, where the frame's pool takes back what it autoreleased.
const std::string& picture()
{
    static const std::string bytes = prismo::test::pngBytes(4, 2, 0, 128, 255);
    return bytes;
}

LoopbackHttpServer::Reply pictures(const LoopbackHttpServer::Request& request)
{
    LoopbackHttpServer::Reply reply;
    if (request.path == "/missing.png") {
        reply.status = 404;
        reply.body = "no such picture";
    } else if (request.path == "/page.html") {
        reply.body = "<html>not a picture</html>";
    } else if (request.path == "/huge.png") {
        // A real picture, 25 megapixels of it in a reply of some 25 KB.
        static const std::string huge = prismo::test::blackPng(5000, 5000);
        reply.headers = {{"Content-Type", "image/png"}};
        reply.body = huge;
    } else {
        reply.headers = {{"Content-Type", "image/png"}};
        reply.body = picture();
    }
    return reply;
}

struct LoadCounter : SPURLImageDelegate {
    void urlImageDidLoadTexture(SPURLImage* image, engine::Texture2D* texture) override
    {
        ++loads;
        lastImage = image;
        lastTexture = texture;
    }
    int loads = 0;
    SPURLImage* lastImage = nullptr;
    engine::Texture2D* lastTexture = nullptr;
};

class SPHTTPRequestHelperTest : public prismo::test::DirectorFixture {
protected:
    void SetUp() override
    {
        DirectorFixture::SetUp();
        // Builds the static bytes before the test sends a request, so the reply handler finds them
        // ready, and stops here if the encoder produced nothing.
        ASSERT_FALSE(picture().empty());
        SPHTTPRequestHelper::destroyInstance();
    }
    void TearDown() override
    {
        // The helper goes first, while the director it was used with has not yet been taken down
        // by the base fixture.
        SPHTTPRequestHelper::destroyInstance();
        DirectorFixture::TearDown();
    }

    std::shared_ptr<SPHTTPRequestHelper> helper() const { return SPHTTPRequestHelper::getInstance(); }

    // A remote image held by the test across frames.
    static RefPtr<SPURLImage> image() { return SPURLImage::create(); }

    // Steps frames until `done` holds or the client has nothing left on its way
    // (bounded by 600 frames and five seconds).
    void settle(const std::function<bool()>& done = [] { return false; })
    {
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        for (int i = 0; i < 600 && std::chrono::steady_clock::now() < deadline; ++i) {
            // The check comes before the step, so a call with nothing pending runs no frame at
            // all. With the default argument the pending count alone ends the wait; running into a
            // limit is not reported here and shows up in the assertions that follow.
            if (done() || engine::HttpClient::getInstance()->getPendingCount() == 0) return;
            step();
            // Gives the network real time between frames. Without the pause, 600 frames could be
            // used up before a reply had come in.
            std::this_thread::sleep_for(2ms);
        }
    }

    // Built anew with the fixture object for each test, so the request count starts from zero.
    LoopbackHttpServer server{pictures};
};

TEST_F(SPHTTPRequestHelperTest, TwoImagesAskingForOneUrlShareOneDownload)
{
    RefPtr<SPURLImage> first = image(), second = image();
    LoadCounter counter;
    // Just the second image reports to the counter, so one load shows that an image joining a
    // download already under way is told exactly once.
    second->setDelegate(&counter);
    helper()->loadImageFromURL(server.url("/a.png"), "avatar", first.get());
    helper()->loadImageFromURL(server.url("/a.png"), "avatar", second.get());
    // No frame has run yet: the URL is known as pending, but neither image can have its texture.
    EXPECT_TRUE(helper()->isPending(server.url("/a.png")));
    EXPECT_FALSE(first->isLoaded());
    settle();

    EXPECT_EQ(server.requestCount(), 1u);
    ASSERT_TRUE(first->isLoaded());
    ASSERT_TRUE(second->isLoaded());
    ASSERT_NE(first->getTexture(), nullptr);
    EXPECT_EQ(first->getTexture(), second->getTexture());
    EXPECT_EQ(first->getTexture()->getPixelsWide(), 4);
    EXPECT_EQ(first->getTexture()->getPixelsHigh(), 2);
    EXPECT_EQ(first->getUrl(), server.url("/a.png"));
    EXPECT_EQ(counter.loads, 1);
    EXPECT_EQ(counter.lastImage, second.get());
    EXPECT_EQ(counter.lastTexture, second->getTexture());
    EXPECT_FALSE(helper()->isPending(server.url("/a.png")));
    EXPECT_EQ(helper()->getCachedCount(), 1u);
    // Images that had to wait for a download stay on the list after their texture has come, unlike
    // those served from the cache.
    EXPECT_EQ(helper()->getObjects().size(), 2u);
}

TEST_F(SPHTTPRequestHelperTest, ACachedUrlIsServedAtOnceWithoutARequest)
{
    RefPtr<SPURLImage> first = image();
    helper()->loadImageFromURL(server.url("/a.png"), "avatar", first.get());
    settle();
    ASSERT_TRUE(first->isLoaded());

    RefPtr<SPURLImage> later = image();
    helper()->loadImageFromURL(server.url("/a.png"), "avatar", later.get());
    EXPECT_TRUE(later->isLoaded());  // before any frame ran
    EXPECT_EQ(later->getTexture(), first->getTexture());
    // A request sent in spite of the cache gets a few frames to reach the server before the count
    // is read.
    step(5);
    EXPECT_EQ(server.requestCount(), 1u);

    // Once the cache is cleared the picture is fetched again.
    helper()->clearCachedDownloads();
    EXPECT_EQ(helper()->getCachedCount(), 0u);
    RefPtr<SPURLImage> again = image();
    helper()->loadImageFromURL(server.url("/a.png"), "avatar", again.get());
    settle();
    EXPECT_EQ(server.requestCount(), 2u);
    EXPECT_TRUE(again->isLoaded());
}

TEST_F(SPHTTPRequestHelperTest, WithCachingOffEveryRequestDownloadsAndNothingIsKept)
{
    helper()->setCacheDownloads(false);
    RefPtr<SPURLImage> first = image(), second = image(), third = image();
    helper()->loadImageFromURL(server.url("/a.png"), "avatar", first.get());
    helper()->loadImageFromURL(server.url("/a.png"), "avatar", second.get());
    // With caching off the URL is not reported as pending, and the second ask does not join the
    // first: three asks make three requests.
    EXPECT_FALSE(helper()->isPending(server.url("/a.png")));
    settle();
    helper()->loadImageFromURL(server.url("/a.png"), "avatar", third.get());
    settle();
    EXPECT_EQ(server.requestCount(), 3u);
    EXPECT_TRUE(first->isLoaded());
    EXPECT_TRUE(second->isLoaded());
    EXPECT_TRUE(third->isLoaded());
    EXPECT_NE(first->getTexture(), second->getTexture());
    EXPECT_EQ(helper()->getCachedCount(), 0u);

    // An image taken off the list before its picture came is left alone.
    RefPtr<SPURLImage> dropped = image();
    helper()->loadImageFromURL(server.url("/a.png"), "avatar", dropped.get());
    // The download is already under way and still reaches the server as the fourth request. Taking
    // the image off the list only means the result is not handed to it.
    helper()->removeObject(dropped.get());
    settle();
    EXPECT_EQ(server.requestCount(), 4u);
    EXPECT_FALSE(dropped->isLoaded());
}

TEST_F(SPHTTPRequestHelperTest, AFailedDownloadLeavesTheImageEmptyAndTheNextAskTriesAgain)
{
    for (const char* path : {"/missing.png", "/page.html", "/huge.png"}) {
        SCOPED_TRACE(path);
        const std::size_t before = server.requestCount();
        RefPtr<SPURLImage> first = image();
        helper()->loadImageFromURL(server.url(path), "avatar", first.get());
        settle();
        EXPECT_FALSE(first->isLoaded());
        EXPECT_EQ(first->getTexture(), nullptr);
        EXPECT_FALSE(helper()->isPending(server.url(path)));
        EXPECT_EQ(helper()->getCachedCount(), 0u);
        RefPtr<SPURLImage> second = image();
        helper()->loadImageFromURL(server.url(path), "avatar", second.get());
        settle();
        EXPECT_EQ(server.requestCount(), before + 2);
    }
}

TEST_F(SPHTTPRequestHelperTest, ADownloadWithoutAnImageFillsTheCache)
{
    helper()->loadImageFromURL(server.url("/a.png"));
    settle();
    ASSERT_NE(helper()->getCachedTexture(server.url("/a.png")), nullptr);
    RefPtr<SPURLImage> later = image();
    helper()->loadImageFromURL(server.url("/a.png"), "avatar", later.get());
    EXPECT_TRUE(later->isLoaded());
    EXPECT_EQ(server.requestCount(), 1u);
    EXPECT_TRUE(helper()->getObjects().empty());  // served from the cache, never listed
}

TEST_F(SPHTTPRequestHelperTest, AnImageGivenAnotherUrlMeanwhileWaitsForThatOne)
{
    RefPtr<SPURLImage> cell = image();
    helper()->loadImageFromURL(server.url("/old.png"), "avatar", cell.get());
    // The old picture is still on its way. When it comes, the cell's URL no longer matches, so the
    // texture goes into the cache but not into the cell, and nobody has asked for the new one.
    cell->setUrl(server.url("/new.png"));
    settle();
    EXPECT_FALSE(cell->isLoaded());
    EXPECT_NE(helper()->getCachedTexture(server.url("/old.png")), nullptr);
}

TEST_F(SPHTTPRequestHelperTest, TheListHoldsEachImageOnce)
{
    RefPtr<SPURLImage> first = image();
    // Compared with the count at the start because the test's own pointer already holds a
    // reference. Adding the image twice must take one more, and removeAll must give it back.
    const unsigned int before = first->getReferenceCount();
    helper()->addObject(first.get());
    helper()->addObject(first.get());
    EXPECT_EQ(helper()->getObjects().size(), 1u);
    EXPECT_EQ(first->getReferenceCount(), before + 1);
    helper()->removeAll();
    EXPECT_TRUE(helper()->getObjects().empty());
    EXPECT_EQ(first->getReferenceCount(), before);
}

}  // namespace
