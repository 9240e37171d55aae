#pragma once

#include <rapidjson/document.h>

#include <string>

#include "engine/base/ref.h"
#include "engine/base/ref_ptr.h"
#include "engine/io/http_client.h"

class SPHTTPModelDelegate;

// One JSON request to a web service. A concrete model names its address, its
// parameters and its method; the reply's body is parsed into the model's document and
// handed to the delegate.
class SPHTTPModel : public engine::Ref {
public:
    // A model of the base class: a POST without parameters to the placeholder address.
    static SPHTTPModel* create();

    ~SPHTTPModel() override;

    // The request body (sent only when not empty).
    virtual std::string getParams() { return std::string(); }
    virtual std::string getUrl() { return kPlaceholderUrl; }
    virtual engine::HttpRequest::Type getRequestType() { return engine::HttpRequest::Type::POST; }
    virtual SPHTTPModelDelegate* getDelegate() const { return delegate_; }
    virtual void setDelegate(SPHTTPModelDelegate* delegate) { delegate_ = delegate; }
    virtual bool getDidGetResponse() const { return didGetResponse_; }
    virtual void setDidGetResponse(bool got) { didGetResponse_ = got; }

    // Sends the request. A model released before the reply comes never hears it.
    void performDataRequest();
    bool isRequestInFlight() const { return static_cast<bool>(request_); }
    // The last 200 reply, parsed.
    const rapidjson::Document& getDocument() const { return document_; }

    // Where a model that names no service of its own would send its request.
    static constexpr const char* kPlaceholderUrl = "http://localhost/";

protected:
    SPHTTPModel() = default;

private:
    void onReply(engine::HttpResponse* response);

    engine::RefPtr<engine::HttpRequest> request_;
    rapidjson::Document document_;
    SPHTTPModelDelegate* delegate_ = nullptr;
    bool didGetResponse_ = false;
};
