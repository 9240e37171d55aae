/*
 * Sends a model's requests to a local HTTP server and checks what its delegate hears and what the
 * model keeps of the reply. A small model supplies address, parameters and method, and a recording
 * delegate stores the last message and its sender. Replies arrive while frames are stepped, so a
 * test starts a request, steps until a condition holds or time runs out, and then checks the
 * outcome.
 */
#include "game/ui/sp_http_model.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include "game/ui/sp_http_model_delegate.h"
#include "tests/support/director_fixture.h"
#include "tests/support/loopback_http_server.h"

namespace {

using prismo::test::LoopbackHttpServer;
using namespace std::chrono_literals;

// The path selects the reply: a score with the request body echoed, an empty object after a delay,
// or a 404 that names the path. The body is pasted into the JSON without escaping, so test
// parameters must not contain quotes or backslashes.
LoopbackHttpServer::Reply service(const LoopbackHttpServer::Request& request)
{
    LoopbackHttpServer::Reply reply;
    if (request.path == "/scores") {
        reply.body = R"({"score":12,"echo":")" + request.body + R"("})";
    } else if (request.path == "/slow") {
        reply.delay = 300ms;
        reply.body = "{}";
    } else {
        reply.status = 404;
        reply.body = "no service at " + request.path;
    }
    return reply;
}

// A model of a service: its address, its parameters, its method.
class ScoresModel : public SPHTTPModel {
public:
    static ScoresModel* create(std::string url, std::string params, engine::HttpRequest::Type type)
    {
        auto* model = new ScoresModel(std::move(url), std::move(params), type);
        // The caller gets a pointer it doesn't own. It has to take a reference before the pool is
        // next emptied if it wants to keep the model.
        model->autorelease();
        return model;
    }
    std::string getUrl() override { return url_; }
    std::string getParams() override { return params_; }
    engine::HttpRequest::Type getRequestType() override { return type_; }

private:
    ScoresModel(std::string url, std::string params, engine::HttpRequest::Type type)
        : url_(std::move(url)), params_(std::move(params)), type_(type)
    {
    }
    std::string url_, params_;
    engine::HttpRequest::Type type_;
};

struct Outcome : SPHTTPModelDelegate {
    void modelDidReceiveData(SPHTTPModel* model, const std::string& body) override
    {
        heard = "data: " + body;
        from = model;
    }
    void modelDidFail(SPHTTPModel* model, const std::string& error) override
    {
        heard = "fail: " + error;
        from = model;
    }
    // Empty until a message arrives, so silence differs from a message with no text.
    std::optional<std::string> heard;
    SPHTTPModel* from = nullptr;
};

class SPHTTPModelTest : public prismo::test::DirectorFixture {
protected:
    // Steps frames until the condition holds, with a short sleep in between to give the network
    // time. It gives up after 600 frames or five seconds without reporting it, so callers check
    // the condition again afterwards.
    void stepUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        for (int i = 0; i < 600 && !done() && std::chrono::steady_clock::now() < deadline; ++i) {
            step();
            std::this_thread::sleep_for(2ms);
        }
    }

    LoopbackHttpServer server{service};
};

TEST_F(SPHTTPModelTest, EachReplyEndsInOneOfThreeMessages)
{
    using Type = engine::HttpRequest::Type;
    // Nothing listens on this port, so the connection fails and there is no reply at all.
    const std::string refused = "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::closedPort());
    struct Case {
        const char* name;
        std::string url;
        std::string params;
        Type type;
        std::string heard;
    };
    const Case cases[] = {
        {"a 200 reply", server.url("/scores"), "id=7", Type::POST, R"(data: {"score":12,"echo":"id=7"})"},
        {"a 200 reply to a GET", server.url("/scores"), "", Type::GET, R"(data: {"score":12,"echo":""})"},
        {"a 404 reply", server.url("/nothing"), "", Type::POST,
         "fail: error receiving data, msg : no service at /nothing"},
        {"no reply", refused + "/scores", "", Type::POST, "fail: error receiving data, check response data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the model, so it is destroyed after it and the model's delegate pointer
        // stays valid.
        Outcome outcome;
        engine::RefPtr<ScoresModel> model = ScoresModel::create(c.url, c.params, c.type);
        model->setDelegate(&outcome);
        model->performDataRequest();
        // No frame has been stepped since the request began, so the reply can't have been
        // delivered yet.
        EXPECT_TRUE(model->isRequestInFlight());
        EXPECT_FALSE(model->getDidGetResponse());
        stepUntil([&] { return outcome.heard.has_value(); });
        // This stops the test after a timeout, before the empty optional is read.
        ASSERT_TRUE(outcome.heard.has_value());
        EXPECT_EQ(*outcome.heard, c.heard);
        EXPECT_EQ(outcome.from, model.get());
        EXPECT_TRUE(model->getDidGetResponse());
        EXPECT_FALSE(model->isRequestInFlight());
    }
    const auto requests = server.requests();
    // Four cases but three requests, because the refused one never reached the server. The order
    // is that of the table, as each case waits for its outcome before the next begins.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].body, "id=7");
    EXPECT_EQ(requests[1].method, "GET");
}

TEST_F(SPHTTPModelTest, ASuccessfulReplyIsParsedIntoTheDocument)
{
    Outcome outcome;
    engine::RefPtr<ScoresModel> model =
        ScoresModel::create(server.url("/scores"), "", engine::HttpRequest::Type::POST);
    model->setDelegate(&outcome);
    model->performDataRequest();
    stepUntil([&] { return outcome.heard.has_value(); });
    const rapidjson::Document& document = model->getDocument();
    // These checks must be fatal, since looking up a member needs an object that has it.
    ASSERT_TRUE(document.IsObject());
    ASSERT_TRUE(document.HasMember("score"));
    EXPECT_EQ(document["score"].GetInt(), 12);
}

TEST_F(SPHTTPModelTest, AModelReleasedBeforeItsReplyHearsNothing)
{
    Outcome outcome;
    {
        // The inner block ends our reference while the server is still holding back its reply for
        // 300 ms.
        engine::RefPtr<ScoresModel> model =
            ScoresModel::create(server.url("/slow"), "", engine::HttpRequest::Type::GET);
        model->setDelegate(&outcome);
        model->performDataRequest();
        step();  // the pool lets go of it; only our reference is left
    }
    // Without proof that the request went out, hearing nothing would mean nothing.
    ASSERT_TRUE(server.waitForRequests(1, 3s));
    // Waiting for the client to have no pending requests gives the late reply its chance to reach
    // the delegate.
    stepUntil([] { return engine::HttpClient::getInstance()->getPendingCount() == 0; });
    EXPECT_EQ(engine::HttpClient::getInstance()->getPendingCount(), 0u);
    EXPECT_FALSE(outcome.heard.has_value());
}

}  // namespace
