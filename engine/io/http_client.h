#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/base/ref_ptr.h"

namespace engine {

class HttpClient;
class HttpResponse;

// One request for the HTTP client: what to send and whom to tell. Everything is
// copied when the request is sent, so changing it afterwards changes nothing.
class HttpRequest : public Ref {
public:
    // The numbers are part of the interface: callers store and compare them.
    enum class Type { GET = 0, POST = 1, PUT = 2, DELETE = 3, UNKNOWN = 4 };
    using Callback = std::function<void(HttpClient* client, HttpResponse* response)>;
    // What a reply body may come to unless a request says otherwise.
    static constexpr std::size_t kDefaultMaxResponseSize = std::size_t{16} << 20;

    // Autoreleased; a GET with no URL.
    static HttpRequest* create();

    void setRequestType(Type type) { type_ = type; }
    Type getRequestType() const { return type_; }
    void setUrl(const std::string& url) { url_ = url; }
    const std::string& getUrl() const { return url_; }
    // The body of a POST or PUT (ignored for GET and DELETE).
    void setRequestData(const char* data, std::size_t size) { data_.assign(data, size); }
    void setRequestData(const std::string& data) { data_ = data; }
    const std::string& getRequestData() const { return data_; }
    // Extra header lines, "Name: value" each.
    void setHeaders(const std::vector<std::string>& headers) { headers_ = headers; }
    const std::vector<std::string>& getHeaders() const { return headers_; }
    void setTag(const std::string& tag) { tag_ = tag; }
    const std::string& getTag() const { return tag_; }
    // A pointer the client neither owns nor reads, handed back with the reply.
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }
    // The most body the reply may bring, counted after any compression is undone. A larger
    // reply is cut off and fails, its error saying so, with no body.
    void setMaxResponseSize(std::size_t bytes) { maxResponseSize_ = bytes; }
    std::size_t getMaxResponseSize() const { return maxResponseSize_; }
    void setResponseCallback(Callback callback) { callback_ = std::move(callback); }
    const Callback& getResponseCallback() const { return callback_; }

protected:
    HttpRequest() = default;

private:
    Type type_ = Type::GET;
    std::string url_;
    std::string data_;
    std::vector<std::string> headers_;
    std::string tag_;
    void* userData_ = nullptr;
    std::size_t maxResponseSize_ = kDefaultMaxResponseSize;
    Callback callback_;
};

// What came back for a request. `isSucceed` says a reply arrived at all, whatever its
// status: a 404 is a reply (with a body worth showing), a refused connection or a
// timeout is not. Callers that want a 2xx check `getResponseCode`.
class HttpResponse : public Ref {
public:
    HttpRequest* getHttpRequest() const { return request_.get(); }
    bool isSucceed() const { return succeed_; }
    // The HTTP status of the final reply (after redirects); 0 without a reply.
    long getResponseCode() const { return responseCode_; }
    const std::vector<char>& getResponseData() const { return data_; }
    std::string getResponseDataString() const { return std::string(data_.begin(), data_.end()); }
    // The header block of the final reply, status line included, as received.
    const std::vector<char>& getResponseHeader() const { return header_; }
    // The value of the header `name` (matched without regard to case, as HTTP names are),
    // trimmed; empty when the reply has none.
    std::string getHeader(const std::string& name) const;
    // Why there was no reply; empty when there was one.
    const std::string& getErrorBuffer() const { return error_; }

private:
    friend class HttpClient;
    HttpResponse() = default;

    RefPtr<HttpRequest> request_;
    bool succeed_ = false;
    long responseCode_ = 0;
    std::vector<char> data_;
    std::vector<char> header_;
    std::string error_;
};

// The engine's HTTP client: libcurl on one worker thread (several transfers at once),
// TLS peers verified against the system's certificates. Replies are handed to their
// callbacks on the main thread, inside the Director's frame; nothing of the game runs
// on the worker. Only http and https URLs are fetched, redirects included.
class HttpClient {
public:
    static HttpClient* getInstance();
    // Cancels what is still on its way (those callbacks never run), stops the worker and
    // drops replies not yet delivered. The next getInstance() starts afresh.
    static void destroyInstance();
    // The frame loop's delivery point: runs the callbacks of the replies that have
    // arrived, in arrival order. Does nothing while no client exists.
    static void dispatchInstanceResponses();

    // Sends `request` (retained until its reply is delivered or the client goes).
    void send(HttpRequest* request);

    // Limits for requests sent from now on, in seconds: to connect, and for the whole
    // request. Zero or less leaves the limit to libcurl (none for the whole request).
    void setTimeoutForConnect(double seconds) { connectTimeout_ = seconds; }
    double getTimeoutForConnect() const { return connectTimeout_; }
    void setTimeoutForRead(double seconds) { readTimeout_ = seconds; }
    double getTimeoutForRead() const { return readTimeout_; }
    // A PEM file of certificates to trust instead of the system's (empty: the system's).
    void setSslCaFilename(const std::string& path) { caFile_ = path; }
    const std::string& getSslCaFilename() const { return caFile_; }

    // Requests sent whose callbacks have not run yet.
    std::size_t getPendingCount() const { return inFlight_.size(); }

    // Runs the callbacks of the replies that have arrived; the Director calls it.
    void dispatchResponses();

    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

private:
    HttpClient();

    struct Worker;
    std::unique_ptr<Worker> worker_;
    // Main thread only: the requests by the number the worker knows them by.
    std::map<std::uint64_t, RefPtr<HttpRequest>> inFlight_;
    std::uint64_t nextId_ = 1;
    // Cleared when the client goes, so a callback that destroys it ends the delivery.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    double connectTimeout_ = 30.0;
    double readTimeout_ = 60.0;
    std::string caFile_;
};

}  // namespace engine
