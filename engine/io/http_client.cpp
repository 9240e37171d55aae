/*
 * Sends HTTP requests for the main thread and brings the replies back to it, with one worker
 * thread driving libcurl's multi interface in between. send copies a request into a Job under a
 * fresh id and queues it; the worker runs each Job as a Transfer and queues a Result with the same
 * id. dispatchResponses matches that id to the retained request and runs its callback, so nothing
 * is heard of a reply until it is called. Jobs and results cross between the threads only through
 * two queues under one mutex, and the request objects themselves stay on the main thread.
 */
#include "engine/io/http_client.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "engine/base/log.h"
#include "engine/io/curl_library.h"

namespace engine {

namespace {

std::unique_ptr<HttpClient>& instanceSlot()
{
    static std::unique_ptr<HttpClient> instance;
    return instance;
}

bool equalsIgnoringCase(const std::string& a, const std::string& b)
{
    // The sizes are compared first because this form of std::equal takes no end for the second
    // range and would read past a shorter `b`.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // std::tolower is undefined for negative values, which a plain char above 127 may
               // be, hence the casts.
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

// Rounds to the nearest millisecond: 0.0126 s gives 12.6 + 0.5 = 13.1, cut to 13. Zero, a negative
// value or anything under half a millisecond becomes 0, which libcurl takes as its own default.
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
    // Copied into the Result, and the only link from a reply back to its request.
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

// Everything one transfer needs while libcurl works on it. libcurl is given raw pointers to this
// object, its error buffer and the strings of its job, so it must stay at one address until the
// easy handle is cleaned up; `running` therefore holds it by unique_ptr.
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
    // The subtraction cannot wrap, since no append ever takes the body past maxBody. With a limit
    // of 100 and 90 bytes held, a chunk of 10 still fits and one of 11 stops the transfer.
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

// Builds an easy handle for the job but does not start it. On success the caller owns the handle
// and must end it with close(), which also frees the header list built here; a null return means
// libcurl gave no handle.
CURL* openTransfer(const CurlLibrary& curl, Transfer& transfer)
{
    CURL* easy = curl.easy_init();
    if (!easy) return nullptr;
    const Job& job = transfer.job;
    curl.easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
    curl.easy_setopt(easy, CURLOPT_URL, job.url.c_str());
    // Keeps libcurl from using signals for its timeouts, which is not sound in a program with
    // several threads.
    curl.easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // A name lookup runs on a thread of libcurl's own, which cleaning up would otherwise
    // wait for: a lookup that never answers held every shutdown for its full timeout. The
    // thread is left to end by itself instead.
    curl.easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
    // Limits both the first URL and the targets of redirects, so a reply cannot lead the client on
    // to file: or another scheme.
    curl.easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl.easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl.easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl.easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl.easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 demands that the certificate names the host being contacted, besides the chain
    // check above.
    curl.easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!job.caFile.empty()) curl.easy_setopt(easy, CURLOPT_CAINFO, job.caFile.c_str());
    curl.easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, job.connectTimeoutMs);
    curl.easy_setopt(easy, CURLOPT_TIMEOUT_MS, job.timeoutMs);
    curl.easy_setopt(easy, CURLOPT_USERAGENT, "Prismo");
    curl.easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl.easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody);
    curl.easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl.easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeader);
    curl.easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
    curl.easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorBuffer);

    switch (job.type) {
        case HttpRequest::Type::GET:
            curl.easy_setopt(easy, CURLOPT_HTTPGET, 1L);
            break;
        case HttpRequest::Type::POST:
        case HttpRequest::Type::PUT:
            curl.easy_setopt(easy, CURLOPT_POST, 1L);
            // The explicit size lets a body contain zero bytes; otherwise libcurl would measure it
            // as a C string.
            curl.easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(job.body.size()));
            // libcurl keeps this pointer without copying the body, so job.body must not change or
            // go away during the transfer.
            curl.easy_setopt(easy, CURLOPT_POSTFIELDS, job.body.c_str());
            // A PUT goes out as a POST with only the method word replaced, so both share the
            // in-memory body.
            if (job.type == HttpRequest::Type::PUT) curl.easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "PUT");
            break;
        case HttpRequest::Type::DELETE:
            curl.easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "DELETE");
            break;
        case HttpRequest::Type::UNKNOWN:
            break;
    }

    for (const std::string& line : job.headers)
        transfer.headers = curl.slist_append(transfer.headers, line.c_str());
    // Without this curl holds a larger body back for a second waiting for "100 Continue",
    // which many servers never send.
    transfer.headers = curl.slist_append(transfer.headers, "Expect:");
    curl.easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headers);
    return easy;
}

}  // namespace

// The thread and all it shares with the main thread. The mutex guards both queues, `stop` and
// `unavailable`, as well as the one moment when open() publishes `curl` and `multi`. The main
// thread uses `curl` only after seeing a non-null `multi` under the lock, which guarantees that
// the library pointer is set too.
struct HttpClient::Worker {
    std::mutex mutex;
    std::deque<Job> incoming;
    std::deque<Result> done;
    bool stop = false;
    // Set by the worker once libcurl is loaded; until then a request only waits in line.
    const CurlLibrary* curl = nullptr;
    CURLM* multi = nullptr;
    // Why requests cannot go out, once that is known: each then fails at once with it.
    std::string unavailable;
    std::thread thread;

    Worker()
    {
        // Started in the body, when every member is already initialised, because run() may touch
        // them at once.
        thread = std::thread([this] { run(); });
    }

    ~Worker()
    {
        CURLM* wake = nullptr;
        {
            std::lock_guard<std::mutex> lock(mutex);
            stop = true;
            wake = multi;
        }
        // Without the wake-up the worker could sit in multi_poll for up to a second before it saw
        // `stop`.
        if (wake) curl->multi_wakeup(wake);
        thread.join();
        // Only after the join: until then the worker may still be using the multi handle, and
        // run() closes its remaining transfers on the way out.
        if (multi) curl->multi_cleanup(multi);
    }

    // Handles three states under one lock: libcurl known to be unusable (a failed result at once),
    // still loading (the job waits in `incoming`, nobody to wake), and running. Since open() sets
    // `unavailable` and drains `incoming` under the same lock, no job can slip in between and be
    // left unanswered.
    void post(Job job)
    {
        CURLM* wake = nullptr;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (!unavailable.empty()) {
                done.push_back(failed(job, unavailable));
                return;
            }
            incoming.push_back(std::move(job));
            wake = multi;
        }
        // Called after the lock is released, so the woken worker does not run straight into a
        // mutex still held here.
        if (wake) curl->multi_wakeup(wake);
    }

    std::deque<Result> takeDone()
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::deque<Result> taken;
        // Swapping holds the lock only for a moment; the callbacks run later without it and may
        // call send() freely.
        taken.swap(done);
        return taken;
    }

    void deliver(Result result)
    {
        std::lock_guard<std::mutex> lock(mutex);
        done.push_back(std::move(result));
    }

    static Result failed(const Job& job, const std::string& why)
    {
        Result result;
        result.id = job.id;
        result.error = why;
        return result;
    }

    // Loads libcurl on this thread, away from the frames; false when it cannot, every
    // request so far and from now on failing with the reason.
    bool open()
    {
        std::string why;
        const CurlLibrary* library = CurlLibrary::load(why);
        CURLM* created = library ? library->multi_init() : nullptr;
        if (library && !created) why = "libcurl could not start";
        if (!created) engine::log("HttpClient: %s; requests fail", why.c_str());
        // Loading was done without the lock, so post() never blocks a frame on it. From here the
        // outcome is published and the waiting jobs are answered as one step.
        std::lock_guard<std::mutex> lock(mutex);
        curl = library;
        multi = created;
        if (created) return true;
        unavailable = why;
        for (const Job& job : incoming) done.push_back(failed(job, why));
        incoming.clear();
        return false;
    }

    // Each round takes the new jobs, starts them, lets libcurl move all transfers on without
    // blocking, collects the finished ones and then sleeps until there is something to do.
    void run()
    {
        if (!open()) return;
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
            curl->multi_perform(multi, &stillRunning);
            int left = 0;
            while (CURLMsg* message = curl->multi_info_read(multi, &left)) {
                if (message->msg != CURLMSG_DONE) continue;
                // The message belongs to libcurl and is no longer valid once close() removes the
                // handle, so the handle is copied and the result code read before that.
                CURL* easy = message->easy_handle;
                auto found = running.find(easy);
                if (found == running.end()) continue;
                // The order matters: finish() queries the live handle, deliver() takes the result,
                // close() ends libcurl's use of the Transfer, and only then does erase() destroy
                // it.
                finish(*found->second, easy, message->data.result);
                deliver(std::move(found->second->result));
                close(easy, *found->second);
                running.erase(found);
            }
            // Returns on socket activity, a wake-up or after 1000 ms. A wake-up sent just before
            // this call is not lost: it makes the poll return at once.
            curl->multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        // Shutting down: what is still on its way is abandoned, nobody hears of it.
        for (auto& [easy, transfer] : running) close(easy, *transfer);
    }

    // Every job ends in exactly one place: in `running`, or as a failed result when its type is
    // UNKNOWN or no handle could be made.
    void start(Job job, std::unordered_map<CURL*, std::unique_ptr<Transfer>>& running)
    {
        auto transfer = std::make_unique<Transfer>();
        transfer->job = std::move(job);
        transfer->result.id = transfer->job.id;
        CURL* easy =
            transfer->job.type == HttpRequest::Type::UNKNOWN ? nullptr : openTransfer(*curl, *transfer);
        if (!easy) {
            transfer->result.error = transfer->job.type == HttpRequest::Type::UNKNOWN
                                         ? "unknown request type"
                                         : "could not create a transfer";
            if (transfer->headers) curl->slist_free_all(transfer->headers);
            deliver(std::move(transfer->result));
            return;
        }
        curl->multi_add_handle(multi, easy);
        // Moving the unique_ptr does not move the Transfer, so the pointers given to libcurl stay
        // good.
        running.emplace(easy, std::move(transfer));
    }

    // Any HTTP status counts as success here, 404 included; only a transfer that libcurl could not
    // complete is a failure.
    void finish(Transfer& transfer, CURL* easy, CURLcode code)
    {
        Result& result = transfer.result;
        if (code == CURLE_OK) {
            result.succeed = true;
            curl->easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &result.code);
            return;
        }
        result.succeed = false;
        result.code = 0;
        // onBody's short return reaches us as a general write error, so the flag is what tells an
        // oversized reply apart. The part already received is dropped.
        if (transfer.overLimit) {
            result.data = std::vector<char>();
            result.error =
                "the reply is larger than the limit of " + std::to_string(transfer.job.maxBody) + " bytes";
            return;
        }
        // The buffer holds the more detailed text but may be empty; the general text for the code
        // then stands in.
        result.error = transfer.errorBuffer[0] ? transfer.errorBuffer : curl->easy_strerror(code);
    }

    // The header list goes last, since libcurl does not copy it and may use it until the handle is
    // cleaned up.
    void close(CURL* easy, Transfer& transfer)
    {
        curl->multi_remove_handle(multi, easy);
        curl->easy_cleanup(easy);
        curl->slist_free_all(transfer.headers);
        transfer.headers = nullptr;
    }
};

// --- the client ---------------------------------------------------------------------

HttpClient* HttpClient::getInstance()
{
    auto& slot = instanceSlot();
    if (!slot) slot.reset(new HttpClient());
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

// Returns without waiting, and never runs the callback itself: even a request that fails at once
// is answered through dispatchResponses. A null request is ignored. The timeouts and CA file are
// copied too, so later changes to them affect only later requests.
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
        // Removed before the callback runs, so getPendingCount() no longer counts this request
        // there. The response's own reference keeps the request alive.
        inFlight_.erase(found);
        response->succeed_ = result.succeed;
        response->responseCode_ = result.code;
        response->data_ = std::move(result.data);
        response->header_ = std::move(result.header);
        response->error_ = std::move(result.error);
        // A copy, so a callback that sets a new one on its request does not destroy the function
        // being run.
        const HttpRequest::Callback callback = response->request_->getResponseCallback();
        if (callback) callback(this, response.get());
    }
}

}  // namespace engine
