#pragma once

#include <string>

#include "engine/base/ref.h"

namespace engine {

class EventDispatcher;
class Node;

// A set of callbacks registered with the EventDispatcher, either on a node (asked in
// drawing order, front-most first) or with a fixed priority.
class EventListener : public Ref {
public:
    enum class Type { TOUCH_ONE_BY_ONE, TOUCH_ALL_AT_ONCE, KEYBOARD, CUSTOM };

    Type getType() const { return type_; }
    // A disabled listener is skipped.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // Whether the listener has what it needs to be called (a touch listener needs a began).
    virtual bool checkAvailable() const = 0;
    virtual EventListener* clone() const = 0;

    // The node of a scene-graph listener; null for a fixed-priority one.
    Node* getAssociatedNode() const { return node_; }
    int getFixedPriority() const { return fixedPriority_; }
    bool isRegistered() const { return registered_; }
    // The custom event name, for custom listeners.
    const std::string& getListenerId() const { return listenerId_; }

protected:
    explicit EventListener(Type type) : type_(type) {}

    std::string listenerId_;

private:
    friend class EventDispatcher;

    Type type_;
    bool enabled_ = true;
    bool registered_ = false;
    Node* node_ = nullptr;
    int fixedPriority_ = 0;
    unsigned long long order_ = 0;
};

}  // namespace engine
