/*
 * Runs the HTTP client against a server on the loopback and checks what its callbacks hear:
 * status, headers, body, errors, thread and frame. The fixture owns a server that answers through
 * echo, and fetch sends a request and steps frames until the callback has filled a Heard. Replies
 * are delivered by frames, so a test that stopped stepping would wait in vain. Other tests send by
 * hand, to look between sending and delivery or to end the client while a request is in flight.
 */
#include "engine/io/http_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "tests/support/director_fixture.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/zeros.h"

namespace {

using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;
using prismo::test::LoopbackHttpServer;
using namespace std::chrono_literals;

// What a callback saw, copied out of the response.
struct Heard {
    bool succeed = false;
    long code = 0;
    std::string body;
    std::string header;
    std::string error;
    std::string tag;
    std::thread::id thread;
    std::uint64_t frame = 0;
};

constexpr std::size_t kMiB = std::size_t{1} << 20;

// Echoes what it was sent; "/missing" is not found, "/old" moves to "/new", "/slow"
// answers after three seconds. "/huge" sends 512 MiB; "/bomb" sends gzip that inflates
// to 64 MiB, "/gzip" gzip that inflates to one; "/kilo" sends 1000 bytes.
LoopbackHttpServer::Reply echo(const LoopbackHttpServer::Request& request)
{
    LoopbackHttpServer::Reply reply;
    if (request.path == "/huge") {
        reply.body.assign(kMiB, 'x');
        reply.bodyRepeats = 512;
        return reply;
    }
    if (request.path == "/bomb" || request.path == "/gzip") {
        // Both are built once, at the first request for either path, and kept for later ones, so
        // the cases that follow do not pay for 64 MiB of zeros again.
        static const std::string bomb = prismo::test::gzippedZeros(64 * kMiB);
        static const std::string small = prismo::test::gzippedZeros(kMiB);
        // The header tells the client to inflate the body; without it the compressed bytes would
        // arrive as they are and the size cases would measure the wrong thing.
        reply.headers = {{"Content-Encoding", "gzip"}};
        reply.body = request.path == "/bomb" ? bomb : small;
        return reply;
    }
    if (request.path == "/kilo") {
        reply.body.assign(1000, 'k');
        return reply;
    }
    if (request.path == "/missing") {
        reply.status = 404;
        reply.body = "nothing at " + request.path;
        return reply;
    }
    if (request.path == "/old") {
        reply.status = 302;
        // This X-Hop differs from the "last" sent by the echo at the end, so a client that kept
        // the redirect's headers would be found out.
        reply.headers = {{"Location", "/new"}, {"X-Hop", "first"}};
        return reply;
    }
    if (request.path == "/slow") reply.delay = 3000ms;
    reply.headers = {{"X-Echo", request.method + " " + request.path}, {"X-Hop", "last"}};
    reply.body = request.method + ":" + request.body;
    return reply;
}

class HttpClientTest : public prismo::test::DirectorFixture {
protected:
    // Sends a request and steps frames until its callback ran (at most five seconds).
    std::optional<Heard> fetch(HttpRequest::Type type, const std::string& url, const std::string& body = "",
                               std::size_t limit = HttpRequest::kDefaultMaxResponseSize)
    {
        std::optional<Heard> heard;
        HttpRequest* request = HttpRequest::create();
        request->setMaxResponseSize(limit);
        request->setRequestType(type);
        request->setUrl(url);
        request->setRequestData(body);
        request->setTag("tag-" + url);
        request->setResponseCallback([&heard, this](HttpClient*, HttpResponse* response) {
            // The values follow the order of Heard's fields. The header is asked for in lower case
            // though the server sends X-Hop, so the lookup must ignore case.
            heard = Heard{response->isSucceed(),
                          response->getResponseCode(),
                          response->getResponseDataString(),
                          response->getHeader("x-hop"),
                          response->getErrorBuffer(),
                          response->getHttpRequest()->getTag(),
                          std::this_thread::get_id(),
                          director()->getTotalFrames()};
        });
        HttpClient::getInstance()->send(request);
        stepUntil([&] { return heard.has_value(); });
        return heard;
    }

    // Steps frames until `done` holds; bounded by 600 frames and five seconds.
    void stepUntil(const std::function<bool()>& done)
    {
        // The condition is tested before each frame, so none is run when it already holds. With at
        // least 5 ms of sleep a frame, 600 frames last 3 seconds or more. Reaching a bound is not
        // reported, so callers check the outcome themselves.
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        for (int frame = 0; frame < 600 && !done() && std::chrono::steady_clock::now() < deadline; ++frame) {
            step();
            std::this_thread::sleep_for(5ms);
        }
    }

    // GoogleTest makes a new fixture for each test, so each has its own server and its own list of
    // requests. As a member it is destroyed after TearDown has run.
    LoopbackHttpServer server{echo};
};

TEST_F(HttpClientTest, RepliesCarryStatusHeadersAndBody)
{
    struct Case {
        const char* name;
        HttpRequest::Type type;
        std::string url;
        std::string body;
        bool succeed;
        long code;
        std::string replyBody;
        std::string hop;
    };
    // A reply with an error status counts as success: 404 gives succeed true and code 404. Failure
    // here means that no reply was had, as with the refused port, and then the code is 0 and the
    // body empty.
    const Case cases[] = {
        {"get", HttpRequest::Type::GET, server.url("/hello"), "", true, 200, "GET:", "last"},
        {"post with a body", HttpRequest::Type::POST, server.url("/form"), "a=1&b=two", true, 200,
         "POST:a=1&b=two", "last"},
        {"post with an empty body", HttpRequest::Type::POST, server.url("/"), "", true, 200, "POST:", "last"},
        {"not found is still a reply", HttpRequest::Type::GET, server.url("/missing"), "", true, 404,
         "nothing at /missing", ""},
        {"a redirect is followed; the headers are the last reply's", HttpRequest::Type::GET,
         server.url("/old"), "", true, 200, "GET:", "last"},
        {"refused connection", HttpRequest::Type::GET,
         "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::closedPort()) + "/", "", false, 0, "", ""},
        {"a scheme other than http is never fetched", HttpRequest::Type::GET, "file:///etc/hostname", "",
         false, 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Heard> heard = fetch(c.type, c.url, c.body);
        ASSERT_TRUE(heard.has_value());
        EXPECT_EQ(heard->succeed, c.succeed);
        EXPECT_EQ(heard->code, c.code);
        EXPECT_EQ(heard->body, c.replyBody);
        EXPECT_EQ(heard->header, c.hop);
        EXPECT_EQ(heard->tag, "tag-" + c.url);
        // An error text must be there exactly when the request failed, so the 404 case must leave
        // it empty.
        EXPECT_EQ(heard->error.empty(), c.succeed) << heard->error;
    }
    EXPECT_EQ(HttpClient::getInstance()->getPendingCount(), 0u);
}

TEST_F(HttpClientTest, AReplyBodyIsBoundedAfterDecompressionAndAnOversizedOneFailsSayingSo)
{
    struct Case {
        const char* name;
        std::string path;
        std::size_t limit;
        bool succeed;
        std::size_t bodySize;
    };
    // The limit is inclusive: 1000 bytes pass a limit of 1000 and fail at 999. For gzip the
    // inflated bytes count, so 1 MiB, 1048576 bytes, fails at 1048575 although far fewer are sent.
    const Case cases[] = {
        {"a body of 512 MiB against the default limit of 16", "/huge", HttpRequest::kDefaultMaxResponseSize,
         false, 0},
        {"a gzip reply that inflates to 64 MiB", "/bomb", HttpRequest::kDefaultMaxResponseSize, false, 0},
        {"a gzip reply that inflates to 1 MiB", "/gzip", HttpRequest::kDefaultMaxResponseSize, true, kMiB},
        {"a limit of the request's own: just enough", "/kilo", 1000, true, 1000},
        {"a limit of the request's own: one byte short", "/kilo", 999, false, 0},
        {"the inflated size counts, not the sent", "/gzip", kMiB - 1, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Heard> heard = fetch(HttpRequest::Type::GET, server.url(c.path), "", c.limit);
        ASSERT_TRUE(heard.has_value());
        EXPECT_EQ(heard->succeed, c.succeed);
        EXPECT_EQ(heard->body.size(), c.bodySize);
        if (c.succeed) {
            EXPECT_EQ(heard->code, 200);
            EXPECT_TRUE(heard->error.empty()) << heard->error;
        } else {
            // The server did answer, but a reply refused for its size reports code 0 like one that
            // never came; the error text tells them apart. For "/kilo" at 999 it ends in "limit of
            // 999 bytes".
            EXPECT_EQ(heard->code, 0);
            EXPECT_EQ(heard->error,
                      "the reply is larger than the limit of " + std::to_string(c.limit) + " bytes");
        }
    }
}

TEST_F(HttpClientTest, TheServerGetsTheMethodAndTheBody)
{
    // The body is 5003 bytes long and ends in a marker, so a lost tail would show in the
    // comparison below. Each fetch returns after its callback, which fixes the order of the two
    // recorded requests.
    ASSERT_TRUE(fetch(HttpRequest::Type::POST, server.url("/form"), std::string(5000, 'x') + "end"));
    ASSERT_TRUE(fetch(HttpRequest::Type::GET, server.url("/page?q=1")));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/form");
    EXPECT_EQ(requests[0].body, std::string(5000, 'x') + "end");
    EXPECT_EQ(requests[1].method, "GET");
    EXPECT_EQ(requests[1].path, "/page?q=1");
    EXPECT_EQ(requests[1].body, "");
}

TEST_F(HttpClientTest, AReplyIsDeliveredOnTheMainThreadInsideAFrame)
{
    std::optional<Heard> heard;
    // Sent by hand because fetch would step frames at once, and this test has to look before the
    // first one.
    HttpRequest* request = HttpRequest::create();
    request->setUrl(server.url("/hello"));
    request->setResponseCallback([&](HttpClient*, HttpResponse* response) {
        heard = Heard{};
        heard->succeed = response->isSucceed();
        heard->thread = std::this_thread::get_id();
        heard->frame = director()->getTotalFrames();
    });
    HttpClient::getInstance()->send(request);
    ASSERT_TRUE(server.waitForRequests(1, 3s));
    // The reply has had time to come back, but nothing runs it until a frame does.
    std::this_thread::sleep_for(200ms);
    EXPECT_FALSE(heard.has_value());
    EXPECT_EQ(HttpClient::getInstance()->getPendingCount(), 1u);

    // If this is 10 and the next frame delivers, the callback reads 10 and the total is 11
    // afterwards, which satisfies both bounds below.
    const std::uint64_t before = director()->getTotalFrames();
    stepUntil([&] { return heard.has_value(); });
    ASSERT_TRUE(heard.has_value());
    EXPECT_TRUE(heard->succeed);
    EXPECT_EQ(heard->thread, std::this_thread::get_id());
    // Heard during a frame's run, before that frame was counted.
    EXPECT_GE(heard->frame, before);
    EXPECT_LT(heard->frame, director()->getTotalFrames());
}

TEST_F(HttpClientTest, ASlowReplyEndsAtTheTimeout)
{
    // Set before the request is sent. 0.3 seconds is a tenth of the server's delay, so the timeout
    // comes first by a wide margin even on a slow machine.
    HttpClient::getInstance()->setTimeoutForRead(0.3);
    const auto start = std::chrono::steady_clock::now();
    const std::optional<Heard> heard = fetch(HttpRequest::Type::GET, server.url("/slow"));
    ASSERT_TRUE(heard.has_value());
    EXPECT_FALSE(heard->succeed);
    EXPECT_EQ(heard->code, 0);
    EXPECT_NE(heard->error.find("timed out"), std::string::npos) << heard->error;
    // The server would have answered after three seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2500ms);
}

TEST_F(HttpClientTest, ShutdownCancelsARequestInFlight)
{
    bool heard = false;
    // The RefPtr keeps the request alive after the client lets go of it, so its count can still be
    // read once the client is gone.
    engine::RefPtr<HttpRequest> request = HttpRequest::create();
    request->setUrl(server.url("/slow"));
    request->setResponseCallback([&](HttpClient*, HttpResponse*) { heard = true; });
    // Taken before the send: the client is expected to add one reference and to drop it on
    // shutdown, which brings the count back to this.
    const unsigned int held = request->getReferenceCount();
    HttpClient::getInstance()->send(request.get());
    EXPECT_EQ(request->getReferenceCount(), held + 1);
    ASSERT_TRUE(server.waitForRequests(1, 3s));

    const auto start = std::chrono::steady_clock::now();
    HttpClient::destroyInstance();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);  // not held up by the slow reply
    EXPECT_EQ(request->getReferenceCount(), held);
    step(5);
    EXPECT_FALSE(heard);

    // A fresh client works as before.
    const std::optional<Heard> after = fetch(HttpRequest::Type::GET, server.url("/hello"));
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(after->code, 200);
}

TEST_F(HttpClientTest, ADirectorResetCancelsToo)
{
    bool heard = false;
    HttpRequest* request = HttpRequest::create();
    request->setUrl(server.url("/slow"));
    request->setResponseCallback([&](HttpClient*, HttpResponse*) { heard = true; });
    HttpClient::getInstance()->send(request);
    ASSERT_TRUE(server.waitForRequests(1, 3s));
    // The client is not destroyed by name here: the reset alone must drop the request. A callback
    // that survived it would set heard in one of the five frames.
    director()->reset();
    for (int i = 0; i < 5; ++i) director()->mainLoop(engine::Director::kFixedStep);
    EXPECT_FALSE(heard);
}

TEST_F(HttpClientTest, ACallbackMaySendTheNextRequest)
{
    std::vector<long> codes;
    std::function<void(const std::string&)> get = [&](const std::string& path) {
        HttpRequest* request = HttpRequest::create();
        request->setUrl(server.url(path));
        request->setResponseCallback([&](HttpClient*, HttpResponse* response) {
            codes.push_back(response->getResponseCode());
            // Sends from inside a callback, and from the first alone: the second reply finds two
            // codes and stops, so the sequence ends at 200, 404.
            if (codes.size() == 1) get("/missing");
        });
        HttpClient::getInstance()->send(request);
    };
    get("/hello");
    stepUntil([&] { return codes.size() == 2; });
    EXPECT_EQ(codes, (std::vector<long>{200, 404}));
}

}  // namespace
