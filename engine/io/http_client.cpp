#include "engine/io/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "engine/base/log.h"

namespace engine {

namespace {

std::unique_ptr<HttpClient>& instanceSlot()
{
    static std::unique_ptr<HttpClient> instance;
    return instance;
}

bool equalsIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string trimmed(const std::string& text)
{
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    std::size_t begin = 0, end = text.size();
    while (begin < end && space(text[begin])) ++begin;
    while (end > begin && space(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

long milliseconds(double seconds)
{
    return seconds > 0.0 ? static_cast<long>(seconds * 1000.0 + 0.5) : 0L;
}

}  // namespace

HttpRequest* HttpRequest::create()
{
    auto* request = new HttpRequest();
    request->autorelease();
    return request;
}

std::string HttpResponse::getHeader(const std::string& name) const
{
    const std::string block(header_.begin(), header_.end());
    std::size_t lineStart = 0;
    while (lineStart < block.size()) {
        std::size_t lineEnd = block.find('\n', lineStart);
        if (lineEnd == std::string::npos) lineEnd = block.size();
        const std::string line = block.substr(lineStart, lineEnd - lineStart);
        const std::size_t colon = line.find(':');
        if (colon != std::string::npos && equalsIgnoringCase(trimmed(line.substr(0, colon)), name))
            return trimmed(line.substr(colon + 1));
        lineStart = lineEnd + 1;
    }
    return std::string();
}

// --- the worker ------------------------------------------------------------------------

namespace {

// What the worker needs of a request: plain copies, since reference counts are the
// main thread's alone.
struct Job {
    std::uint64_t id = 0;
    HttpRequest::Type type = HttpRequest::Type::GET;
    std::string url;
    std::string body;
    std::vector<std::string> headers;
    long connectTimeoutMs = 0;
    long timeoutMs = 0;
    std::string caFile;
    std::size_t maxBody = HttpRequest::kDefaultMaxResponseSize;
};

struct Result {
    std::uint64_t id = 0;
    bool succeed = false;
    long code = 0;
    std::vector<char> data;
    std::vector<char> header;
    std::string error;
};

struct Transfer {
    Job job;
    Result result;
    curl_slist* headers = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    bool overLimit = false;
};

// curl hands over the body already decompressed, so a small compressed reply that
// inflates without end is stopped here as surely as a long one.
std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    const std::size_t length = size * count;
    std::vector<char>& body = transfer->result.data;
    if (length > transfer->job.maxBody - body.size()) {
        transfer->overLimit = true;
        return 0;  // anything short of `length` ends the transfer
    }
    body.insert(body.end(), data, data + length);
    return length;
}

std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    const std::size_t length = size * count;
    // A redirect or a "100 Continue" brings a header block of its own before the final
    // one; only the last block describes the reply the caller gets.
    if (length >= 5 && std::equal(data, data + 5, "HTTP/")) transfer->result.header.clear();
    transfer->result.header.insert(transfer->result.header.end(), data, data + length);
    return length;
}

CURL* openTransfer(Transfer& transfer)
{
    CURL* easy = curl_easy_init();
    if (!easy) return nullptr;
    const Job& job = transfer.job;
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
    curl_easy_setopt(easy, CURLOPT_URL, job.url.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // A name lookup runs on a thread of libcurl's own, which cleaning up would otherwise
    // wait for: a lookup that never answers held every shutdown for its full timeout. The
    // thread is left to end by itself instead.
    curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!job.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, job.caFile.c_str());
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, job.connectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, job.timeoutMs);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Prismo");
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorBuffer);

    switch (job.type) {
        case HttpRequest::Type::GET:
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
            break;
        case HttpRequest::Type::POST:
        case HttpRequest::Type::PUT:
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(job.body.size()));
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, job.body.c_str());
            if (job.type == HttpRequest::Type::PUT) curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "PUT");
            break;
        case HttpRequest::Type::DELETE:
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "DELETE");
            break;
        case HttpRequest::Type::UNKNOWN:
            break;
    }

    for (const std::string& line : job.headers)
        transfer.headers = curl_slist_append(transfer.headers, line.c_str());
    // Without this curl holds a larger body back for a second waiting for "100 Continue",
    // which many servers never send.
    transfer.headers = curl_slist_append(transfer.headers, "Expect:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headers);
    return easy;
}

}  // namespace

struct HttpClient::Worker {
    std::mutex mutex;
    std::deque<Job> incoming;
    std::deque<Result> done;
    bool stop = false;
    CURLM* multi = nullptr;
    std::thread thread;

    Worker()
    {
        multi = curl_multi_init();
        thread = std::thread([this] { run(); });
    }

    ~Worker()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stop = true;
        }
        curl_multi_wakeup(multi);
        thread.join();
        curl_multi_cleanup(multi);
    }

    void post(Job job)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            incoming.push_back(std::move(job));
        }
        curl_multi_wakeup(multi);
    }

    std::deque<Result> takeDone()
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::deque<Result> taken;
        taken.swap(done);
        return taken;
    }

    void deliver(Result result)
    {
        std::lock_guard<std::mutex> lock(mutex);
        done.push_back(std::move(result));
    }

    void run()
    {
        std::unordered_map<CURL*, std::unique_ptr<Transfer>> running;
        for (;;) {
            std::deque<Job> jobs;
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (stop) break;
                jobs.swap(incoming);
            }
            for (Job& job : jobs) start(std::move(job), running);

            int stillRunning = 0;
            curl_multi_perform(multi, &stillRunning);
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
                if (message->msg != CURLMSG_DONE) continue;
                CURL* easy = message->easy_handle;
                auto found = running.find(easy);
                if (found == running.end()) continue;
                finish(*found->second, easy, message->data.result);
                deliver(std::move(found->second->result));
                close(easy, *found->second);
                running.erase(found);
            }
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        // Shutting down: what is still on its way is abandoned, nobody hears of it.
        for (auto& [easy, transfer] : running) close(easy, *transfer);
    }

    void start(Job job, std::unordered_map<CURL*, std::unique_ptr<Transfer>>& running)
    {
        auto transfer = std::make_unique<Transfer>();
        transfer->job = std::move(job);
        transfer->result.id = transfer->job.id;
        CURL* easy = transfer->job.type == HttpRequest::Type::UNKNOWN ? nullptr : openTransfer(*transfer);
        if (!easy) {
            transfer->result.error = transfer->job.type == HttpRequest::Type::UNKNOWN
                                         ? "unknown request type"
                                         : "could not create a transfer";
            if (transfer->headers) curl_slist_free_all(transfer->headers);
            deliver(std::move(transfer->result));
            return;
        }
        curl_multi_add_handle(multi, easy);
        running.emplace(easy, std::move(transfer));
    }

    static void finish(Transfer& transfer, CURL* easy, CURLcode code)
    {
        Result& result = transfer.result;
        if (code == CURLE_OK) {
            result.succeed = true;
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &result.code);
            return;
        }
        result.succeed = false;
        result.code = 0;
        if (transfer.overLimit) {
            result.data = std::vector<char>();
            result.error =
                "the reply is larger than the limit of " + std::to_string(transfer.job.maxBody) + " bytes";
            return;
        }
        result.error = transfer.errorBuffer[0] ? transfer.errorBuffer : curl_easy_strerror(code);
    }

    void close(CURL* easy, Transfer& transfer)
    {
        curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
        curl_slist_free_all(transfer.headers);
        transfer.headers = nullptr;
    }
};

// --- the client ---------------------------------------------------------------------

HttpClient* HttpClient::getInstance()
{
    auto& slot = instanceSlot();
    if (!slot) {
        static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        if (!initialised) engine::log("HttpClient: libcurl did not initialise");
        slot.reset(new HttpClient());
    }
    return slot.get();
}

void HttpClient::destroyInstance()
{
    // The slot is emptied first: callbacks released with the requests may ask for a client.
    std::unique_ptr<HttpClient> client = std::move(instanceSlot());
}

void HttpClient::dispatchInstanceResponses()
{
    if (HttpClient* client = instanceSlot().get()) client->dispatchResponses();
}

HttpClient::HttpClient() : worker_(std::make_unique<Worker>()) {}

HttpClient::~HttpClient()
{
    *alive_ = false;
    worker_.reset();  // joins the worker before the requests go
    inFlight_.clear();
}

void HttpClient::send(HttpRequest* request)
{
    if (!request) return;
    Job job;
    job.id = nextId_++;
    job.type = request->getRequestType();
    job.url = request->getUrl();
    job.body = request->getRequestData();
    job.headers = request->getHeaders();
    job.connectTimeoutMs = milliseconds(connectTimeout_);
    job.timeoutMs = milliseconds(readTimeout_);
    job.caFile = caFile_;
    job.maxBody = request->getMaxResponseSize();
    inFlight_.emplace(job.id, RefPtr<HttpRequest>(request));
    worker_->post(std::move(job));
}

void HttpClient::dispatchResponses()
{
    std::deque<Result> results = worker_->takeDone();
    // A callback may destroy the client; the rest of the batch then goes with it.
    const std::shared_ptr<bool> alive = alive_;
    for (Result& result : results) {
        if (!*alive) return;
        auto found = inFlight_.find(result.id);
        if (found == inFlight_.end()) continue;
        RefPtr<HttpResponse> response;
        response = new HttpResponse();
        response->release();  // the RefPtr holds the one reference
        response->request_ = found->second;
        inFlight_.erase(found);
        response->succeed_ = result.succeed;
        response->responseCode_ = result.code;
        response->data_ = std::move(result.data);
        response->header_ = std::move(result.header);
        response->error_ = std::move(result.error);
        const HttpRequest::Callback callback = response->request_->getResponseCallback();
        if (callback) callback(this, response.get());
    }
}

}  // namespace engine
