#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace prismo::test {

// A small HTTP/1.1 server on 127.0.0.1 for tests of the network code: it listens on a
// free port from construction to destruction, answers every request with what the
// handler returns (on its own threads) and records what it was sent.
class LoopbackHttpServer {
public:
    struct Request {
        std::string method;
        std::string path;
        std::map<std::string, std::string> headers;  // names in lower case
        std::string body;
    };
    struct Reply {
        int status = 200;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
        // The body is sent this many times over: a huge reply the server need not hold.
        std::size_t bodyRepeats = 1;
        // How long to wait before answering (cut short when the server stops).
        std::chrono::milliseconds delay{0};
    };
    using Handler = std::function<Reply(const Request&)>;

    explicit LoopbackHttpServer(Handler handler);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:<port>" followed by `path`.
    std::string url(const std::string& path = "/") const;

    std::vector<Request> requests() const;
    std::size_t requestCount() const;
    // Waits until `count` requests have arrived, at most `timeout`; false if they did not.
    bool waitForRequests(std::size_t count, std::chrono::milliseconds timeout) const;

    // A loopback port that nothing listens on (a connection there is refused).
    static int closedPort();

private:
    void acceptLoop();
    void serve(int connection);

    Handler handler_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread acceptor_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<Request> requests_;
    std::vector<std::thread> connections_;
};

}  // namespace prismo::test
