#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/io/http_client.h"
#include "tests/support/child_run.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;

// Exit statuses of the child beside 0 (it held) and 1 (it did not).
constexpr int kCannotArrange = 77;

int cannotArrange(const std::string& why)
{
    std::printf("cannot arrange a lookup that never answers: %s\n", why.c_str());
    return kCannotArrange;
}

// A name server on the loopback that takes every question and answers none. Its
// address is one of the loopback's many, so nothing else on the machine listens there.
class SilentNameServer {
public:
    SilentNameServer()
    {
        fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(53);
        address_ = "127.83." + std::to_string(::getpid() % 250 + 1) + ".53";
        ::inet_pton(AF_INET, address_.c_str(), &address.sin_addr);
        if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    // Closed, later questions are refused at once, so a lookup left behind ends soon.
    ~SilentNameServer()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    bool listening() const { return fd_ >= 0; }
    const std::string& address() const { return address_; }
    // Whether a question arrives within `timeout`.
    bool asked(std::chrono::milliseconds timeout) const
    {
        pollfd entry{fd_, POLLIN, 0};
        return ::poll(&entry, 1, static_cast<int>(timeout.count())) == 1;
    }

private:
    int fd_ = -1;
    std::string address_;
};

// Puts `file` over `target` for this process alone; false (and why) when it cannot.
bool bindOver(const std::filesystem::path& file, const char* target, std::string& why)
{
    if (::mount(file.c_str(), target, nullptr, MS_BIND, nullptr) == 0) return true;
    why = std::string("cannot bind over ") + target + ": " + std::strerror(errno);
    return false;
}

// In a child with a mount namespace of its own, where the system's resolver asks only a
// server that never answers: a request to a name is stuck in its lookup, and the client
// is destroyed then. libcurl's resolver thread would keep the client until it gave up.
int destroyWhileALookupHangs()
{
    if (::geteuid() != 0) return cannotArrange("not root, so no mount namespace of our own");
    SilentNameServer server;
    if (!server.listening()) return cannotArrange("no UDP port 53 on the loopback");
    prismo::test::TempDir dir;
    std::ofstream(dir.path() / "resolv.conf")
        << "nameserver " << server.address() << "\noptions timeout:5 attempts:1\n";
    std::ofstream(dir.path() / "nsswitch.conf") << "hosts: dns\n";
    if (::unshare(CLONE_NEWNS) != 0)
        return cannotArrange(std::string("no mount namespace: ") + std::strerror(errno));
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return cannotArrange(std::string("mounts stay shared: ") + std::strerror(errno));
    std::string why;
    if (!bindOver(dir.path() / "resolv.conf", "/etc/resolv.conf", why)) return cannotArrange(why);
    if (std::filesystem::exists("/etc/nsswitch.conf") &&
        !bindOver(dir.path() / "nsswitch.conf", "/etc/nsswitch.conf", why))
        return cannotArrange(why);

    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setUrl("http://prismo-lookup-never-answers.test/");
    engine::HttpClient::getInstance()->send(request);
    if (!server.asked(3s)) {
        engine::HttpClient::destroyInstance();
        return cannotArrange("the lookup never reached the silent name server (a caching daemon?)");
    }
    const auto start = std::chrono::steady_clock::now();
    engine::HttpClient::destroyInstance();
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    std::printf("destroying the client took %lld ms\n", static_cast<long long>(took.count()));
    return took < 1s ? 0 : 1;
}

TEST(HttpClientLookupTest, ShutdownDoesNotWaitForANameLookupThatNeverAnswers)
{
    const prismo::test::ChildRun run = prismo::test::runInChild(destroyWhileALookupHangs, 30);
    if (run.exited && run.status == kCannotArrange) GTEST_SKIP() << run.output;
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.status, 0) << run.output;
}

}  // namespace
