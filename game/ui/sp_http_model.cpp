#include "game/ui/sp_http_model.h"

#include "engine/io/json_parse.h"
#include "game/ui/sp_http_model_delegate.h"

SPHTTPModel* SPHTTPModel::create()
{
    auto* model = new SPHTTPModel();
    model->autorelease();
    return model;
}

SPHTTPModel::~SPHTTPModel()
{
    // A reply still on its way finds nobody to tell.
    if (request_) request_->setResponseCallback(nullptr);
}

void SPHTTPModel::performDataRequest()
{
    // A newer request supersedes the one still out.
    if (request_) request_->setResponseCallback(nullptr);
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setUrl(getUrl());
    request->setRequestType(getRequestType());
    const std::string params = getParams();
    if (!params.empty()) request->setRequestData(params);
    request->setResponseCallback(
        [this](engine::HttpClient*, engine::HttpResponse* response) { onReply(response); });
    request_ = request;
    engine::HttpClient::getInstance()->send(request);
}

void SPHTTPModel::onReply(engine::HttpResponse* response)
{
    didGetResponse_ = true;
    request_.reset();
    if (!delegate_) return;
    if (!response || !response->isSucceed()) {
        delegate_->modelDidFail(this, "error receiving data, check response data");
        return;
    }
    const std::string body = response->getResponseDataString();
    if (response->getResponseCode() == 200) {
        engine::parseJson(document_, body.data(), body.size());
        delegate_->modelDidReceiveData(this, body);
        return;
    }
    delegate_->modelDidFail(this, "error receiving data, msg : " + body);
}
