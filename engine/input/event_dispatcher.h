#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/base/ref.h"
#include "engine/base/ref_ptr.h"
#include "engine/input/event.h"
#include "engine/input/event_listener.h"

namespace engine {

class EventListenerCustom;
class EventListenerTouchOneByOne;
class Node;
class Scene;
class Touch;

// Routes events to listeners. Order for each event: fixed-priority listeners below 0
// (lowest first), then scene-graph listeners front-most node first (the reverse of drawing
// order, through nested z-orders), then fixed priorities above 0. Listeners of nodes that
// are paused or not in the running scene are skipped, and so are disabled ones.
//
// The host feeds input either at once (`dispatchTouch`, `dispatchKey`) or through the
// queue that the Director drains at the start of each frame (`queueTouch`, `queueKey`).
class EventDispatcher : public Ref {
public:
    enum class TouchPhase { BEGAN, MOVED, ENDED, CANCELLED };

    EventDispatcher();
    ~EventDispatcher() override;

    // The listener is retained until removed (or until its node is destroyed).
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // `priority` must not be 0 (that is the scene graph's place).
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                                const std::function<void(EventCustom*)>& callback);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeEventListenersForType(EventListener::Type type);
    void removeCustomEventListeners(const std::string& eventName);
    void removeAllEventListeners();
    void setPriority(EventListener* listener, int fixedPriority);
    std::size_t getListenerCount() const;

    // Dispatch on or off (a screen transition turns it off).
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // The scene whose nodes may receive events; the Director sets it.
    void setRunningScene(Scene* scene) { runningScene_ = scene; }

    void dispatchEvent(Event* event);
    void dispatchCustomEvent(const std::string& eventName, void* userData = nullptr);

    // Host input, in world points (origin lower-left). Touches are tracked by id: a
    // began creates the Touch, moved updates it, ended or cancelled forgets it.
    void dispatchTouch(TouchPhase phase, int id, const Vec2& location);
    void dispatchTouches(TouchPhase phase, const std::vector<std::pair<int, Vec2>>& touches);
    void dispatchKey(KeyCode key, bool pressed);
    void queueTouch(TouchPhase phase, int id, const Vec2& location);
    void queueKey(KeyCode key, bool pressed);
    // Dispatches what was queued, in order. The Director calls it each frame.
    void dispatchQueued();
    std::size_t getQueuedCount() const { return queue_.size(); }
    // Cancels every touch in progress (going to the background, a scene reset).
    void cancelAllTouches();

private:
    struct QueuedInput {
        bool isTouch = true;
        TouchPhase phase = TouchPhase::BEGAN;
        int id = 0;
        Vec2 location;
        KeyCode key = KeyCode::KEY_NONE;
        bool pressed = false;
    };

    // Listeners of the given type in the order they are asked.
    std::vector<RefPtr<EventListener>> orderedListeners(EventListener::Type type);
    bool isReachable(const EventListener* listener) const;
    void dispatchTouchEvent(EventTouch* event);
    void releaseTouch(Touch* touch);
    static void dropClaim(EventListenerTouchOneByOne& listener, Touch* touch);

    std::vector<EventListener*> listeners_;  // retained
    unsigned long long nextOrder_ = 0;
    bool enabled_ = true;
    int dispatching_ = 0;
    Scene* runningScene_ = nullptr;
    std::vector<QueuedInput> queue_;
    std::vector<Touch*> activeTouches_;  // retained
};

}  // namespace engine
