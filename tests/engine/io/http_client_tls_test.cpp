/*
 * Checks that the HTTPS client verifies its peer, using a real TLS server in a child process. The
 * TlsServer constructor forks, the child turns into Python and prints its port into a pipe, and
 * the constructor blocks until that line arrives. The test then fetches from the one server
 * without trust, with its certificate trusted, and under a name the certificate does not cover.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "engine/io/http_client.h"
#include "tests/support/director_fixture.h"

namespace {

using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;
using namespace std::chrono_literals;

// An HTTPS server on 127.0.0.1 in a child Python process, with the fixture certificate
// (self-signed, for IP 127.0.0.1 only, valid 2000 to 2100). It prints its port, then
// answers every GET with "secure".
const char* const kServer = R"(
import http.server, ssl, sys
class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        body = b"secure"
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *args):
        pass
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(sys.argv[1], sys.argv[2])
server.socket = context.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
server.serve_forever()
)";

// Starting may fail without an exception; port() is then 0, and the test has to check it before
// building a URL.
class TlsServer {
public:
    TlsServer()
    {
        const std::string dir = std::string(PRISMO_TEST_FIXTURES) + "/tls/";
        int out[2];
        if (pipe(out) != 0) return;
        // If fork fails, pid_ is -1 and the parent's path below reads end of file at once, which
        // leaves the port at 0.
        pid_ = fork();
        if (pid_ == 0) {
            // The server's print goes to standard output, so that is pointed at the pipe before
            // exec; the original descriptors are then no longer needed.
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            const std::string cert = dir + "loopback_cert.pem", key = dir + "loopback_key.pem";
            execlp("python3", "python3", "-c", kServer, cert.c_str(), key.c_str(),
                   static_cast<char*>(nullptr));
            // Reached only if exec fails. _exit skips the exit handlers and stream buffers copied
            // from the test process.
            _exit(127);
        }
        // While the parent held a write end, a child that died would not cause end of file, and
        // the loop below would wait out its poll.
        close(out[1]);
        std::string line;
        pollfd entry{out[0], POLLIN, 0};
        char c = 0;
        // Reads one byte at a time up to the newline. The 5000 ms limit applies to each byte, not
        // to the whole line.
        while (line.find('\n') == std::string::npos && poll(&entry, 1, 5000) > 0 && read(out[0], &c, 1) == 1)
            line += c;
        close(out[0]);
        // "43127\n" gives 43127, and an empty line gives 0.
        port_ = std::atoi(line.c_str());
    }
    ~TlsServer()
    {
        // Needed because kill() with a pid of -1 signals every process it may reach, not none.
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        // Collects the child so that it does not remain as a zombie.
        waitpid(pid_, nullptr, 0);
    }
    int port() const { return port_; }

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

class HttpClientTlsTest : public prismo::test::DirectorFixture {
protected:
    struct Heard {
        long code;
        std::string body;
        std::string error;
    };
    std::optional<Heard> fetch(const std::string& url)
    {
        std::optional<Heard> heard;
        HttpRequest* request = HttpRequest::create();
        request->setUrl(url);
        request->setResponseCallback([&](HttpClient*, HttpResponse* response) {
            heard = Heard{response->getResponseCode(), response->getResponseDataString(),
                          response->getErrorBuffer()};
        });
        HttpClient::getInstance()->send(request);
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        for (int i = 0; i < 600 && !heard && std::chrono::steady_clock::now() < deadline; ++i) {
            step();
            std::this_thread::sleep_for(5ms);
        }
        return heard;
    }

    TlsServer server;
};

TEST_F(HttpClientTlsTest, APeerIsTrustedOnlyWithAValidCertificateForItsName)
{
    ASSERT_GT(server.port(), 0) << "the HTTPS test server did not start";
    const std::string byAddress = "https://127.0.0.1:" + std::to_string(server.port()) + "/";

    // Not signed by anyone the system trusts: refused.
    std::optional<Heard> heard = fetch(byAddress);
    ASSERT_TRUE(heard.has_value());
    // The handshake fails before any HTTP is spoken, so there is no status to report.
    EXPECT_EQ(heard->code, 0);
    EXPECT_EQ(heard->body, "");
    EXPECT_FALSE(heard->error.empty());

    // Trusting that certificate, the same server answers.
    HttpClient::getInstance()->setSslCaFilename(std::string(PRISMO_TEST_FIXTURES) + "/tls/loopback_cert.pem");
    // The certificate file is set on the client already in use, and it has to count for the next
    // request without a restart.
    heard = fetch(byAddress);
    ASSERT_TRUE(heard.has_value());
    EXPECT_EQ(heard->code, 200) << heard->error;
    EXPECT_EQ(heard->body, "secure");

    // A trusted certificate for another name is still refused.
    heard = fetch("https://localhost:" + std::to_string(server.port()) + "/");
    ASSERT_TRUE(heard.has_value());
    EXPECT_EQ(heard->code, 0);
    EXPECT_FALSE(heard->error.empty());
}

}  // namespace
