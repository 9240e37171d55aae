#pragma once

#include <string>

class SPHTTPModel;

// Hears how a model's request ended. Both do nothing unless overridden.
class SPHTTPModelDelegate {
public:
    virtual ~SPHTTPModelDelegate() = default;
    // A 200 reply: its body, already parsed into the model's document.
    virtual void modelDidReceiveData(SPHTTPModel* /*model*/, const std::string& /*body*/) {}
    // No reply, or another status: what went wrong.
    virtual void modelDidFail(SPHTTPModel* /*model*/, const std::string& /*error*/) {}
};
