/*
 * Turns touches, keys and named notices into events and calls the registered listeners in order.
 * Queued input is drained by dispatchQueued through the same dispatchTouch and dispatchKey that
 * direct calls use; these build an event on the stack and hand it to dispatchEvent. A dispatch
 * walks a retained snapshot from orderedListeners and asks isReachable again before calling a
 * listener, since earlier callbacks may have changed the registrations. The dispatcher holds one
 * reference to each registered listener and each active touch, and one more to a touch for each
 * claim on it.
 */
#include "engine/input/event_dispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/base/autorelease_pool.h"
#include "engine/input/event_listener_custom.h"
#include "engine/input/event_listener_keyboard.h"
#include "engine/input/event_listener_touch.h"
#include "engine/input/touch.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace engine {

namespace {

// Numbers every node of the tree in drawing order: children below z 0, the node, the rest.
// Invisible nodes count too: whether a hidden node reacts is its listener's business.
void numberInDrawingOrder(Node* node, std::unordered_map<const Node*, std::size_t>& order)
{
    // The two loops below split the children at the first z of 0 or more, which needs a list
    // sorted by z. A node with children at z -1 and 2 gets number 1, between the child numbered 0
    // and the child numbered 2.
    node->sortAllChildren();
    const auto& children = node->getChildren();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        numberInDrawingOrder(children[i], order);
    // The map's size doubles as the counter: it is read before the insertion, so the first node
    // stored gets 0.
    order.emplace(node, order.size());
    for (; i < children.size(); ++i) numberInDrawingOrder(children[i], order);
}

}  // namespace

EventDispatcher::EventDispatcher() = default;

// Gives back the reference taken when the listener claimed the touch. A touch the listener does
// not hold is ignored, so a second drop of the same claim does no harm.
void EventDispatcher::dropClaim(EventListenerTouchOneByOne& listener, Touch* touch)
{
    auto& claimed = listener.claimedTouches_;
    const auto it = std::find(claimed.begin(), claimed.end(), touch);
    if (it == claimed.end()) return;
    claimed.erase(it);
    touch->release();
}

EventDispatcher::~EventDispatcher()
{
    // Goes through the normal removal so that claimed touches are released too; the references in
    // activeTouches_ are separate and are dropped after.
    removeAllEventListeners();
    for (Touch* touch : activeTouches_) touch->release();
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node)
{
    // A listener has one registration at a time: adding it again is ignored until it has been
    // removed, so its node and priority cannot change this way.
    if (!listener || !node || listener->registered_) return;
    listener->node_ = node;
    listener->fixedPriority_ = 0;
    listener->registered_ = true;
    // The rising number records who registered first and settles ties when listeners are sorted.
    listener->order_ = nextOrder_++;
    listener->retain();
    listeners_.push_back(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority)
{
    // Priority 0 belongs to the scene graph.
    if (!listener || listener->registered_ || priority == 0) return;
    listener->node_ = nullptr;
    listener->fixedPriority_ = priority;
    listener->registered_ = true;
    listener->order_ = nextOrder_++;
    listener->retain();
    listeners_.push_back(listener);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(
    const std::string& eventName, const std::function<void(EventCustom*)>& callback)
{
    EventListenerCustom* listener = EventListenerCustom::create(eventName, callback);
    // Priority 1 puts the listener in the group called after the negative priorities and the node
    // listeners; among equal priorities, the earlier registration goes first.
    addEventListenerWithFixedPriority(listener, 1);
    return listener;
}

void EventDispatcher::removeEventListener(EventListener* listener)
{
    if (!listener) return;
    const auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    // A listener that is not in the list holds no reference from here, so returning keeps the
    // count balanced on a repeated removal.
    if (it == listeners_.end()) return;
    listeners_.erase(it);
    listener->registered_ = false;
    listener->node_ = nullptr;
    if (listener->getType() == EventListener::Type::TOUCH_ONE_BY_ONE) {
        auto* touchListener = static_cast<EventListenerTouchOneByOne*>(listener);
        for (Touch* touch : touchListener->claimedTouches_) touch->release();
        touchListener->claimedTouches_.clear();
    }
    // Dispatch holds its own references, so a listener may remove itself from its callback.
    listener->release();
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive)
{
    if (!node) return;
    // Matches are collected first because removeEventListener erases from listeners_, which would
    // invalidate the iteration.
    std::vector<EventListener*> doomed;
    for (EventListener* listener : listeners_)
        if (listener->node_ == node) doomed.push_back(listener);
    for (EventListener* listener : doomed) removeEventListener(listener);
    if (recursive)
        for (Node* child : node->getChildren()) removeEventListenersForTarget(child, true);
}

void EventDispatcher::removeEventListenersForType(EventListener::Type type)
{
    std::vector<EventListener*> doomed;
    for (EventListener* listener : listeners_)
        if (listener->getType() == type) doomed.push_back(listener);
    for (EventListener* listener : doomed) removeEventListener(listener);
}

void EventDispatcher::removeCustomEventListeners(const std::string& eventName)
{
    std::vector<EventListener*> doomed;
    for (EventListener* listener : listeners_)
        if (listener->getType() == EventListener::Type::CUSTOM && listener->getListenerId() == eventName)
            doomed.push_back(listener);
    for (EventListener* listener : doomed) removeEventListener(listener);
}

void EventDispatcher::removeAllEventListeners()
{
    while (!listeners_.empty()) removeEventListener(listeners_.back());
}

void EventDispatcher::setPriority(EventListener* listener, int fixedPriority)
{
    // Applies to registered fixed-priority listeners; one tied to a node takes its place from the
    // scene instead. The new value shows from the next dispatch on, as sorting happens afresh for
    // each one.
    if (!listener || !listener->registered_ || listener->node_ || fixedPriority == 0) return;
    listener->fixedPriority_ = fixedPriority;
}

std::size_t EventDispatcher::getListenerCount() const
{
    return listeners_.size();
}

// Decides whether a listener may be called right now. A fixed-priority listener needs to be
// registered, enabled and available; one tied to a node also needs that node running, unpaused and
// inside the running scene, so without a running scene no node listener is called.
bool EventDispatcher::isReachable(const EventListener* listener) const
{
    if (!listener->registered_ || !listener->isEnabled() || !listener->checkAvailable()) return false;
    const Node* node = listener->node_;
    if (!node) return true;
    return node->isRunning() && !node->isPaused() && runningScene_ && node->getScene() == runningScene_;
}

// Builds the calling order for one listener type: negative priorities ascending, then node
// listeners from front to back, then positive priorities ascending. Priorities 5, -2 and 1 plus
// one node listener come out as -2, the node, 1, 5.
std::vector<RefPtr<EventListener>> EventDispatcher::orderedListeners(EventListener::Type type)
{
    std::vector<EventListener*> before, graph, after;
    for (EventListener* listener : listeners_) {
        if (listener->getType() != type || !isReachable(listener)) continue;
        if (listener->node_) {
            graph.push_back(listener);
        } else if (listener->fixedPriority_ < 0) {
            before.push_back(listener);
        } else {
            after.push_back(listener);
        }
    }
    const auto byPriority = [](const EventListener* a, const EventListener* b) {
        return a->fixedPriority_ != b->fixedPriority_ ? a->fixedPriority_ < b->fixedPriority_
                                                      : a->order_ < b->order_;
    };
    std::sort(before.begin(), before.end(), byPriority);
    std::sort(after.begin(), after.end(), byPriority);

    if (!graph.empty() && runningScene_) {
        std::unordered_map<const Node*, std::size_t> order;
        order.reserve(256);
        // The numbers are rebuilt for each call that has node listeners, so nodes moved or
        // reordered since the last event are taken into account.
        numberInDrawingOrder(runningScene_, order);
        // A node the walk did not reach has no number. Dropping its listener here keeps the
        // order[...] lookups in the comparator from inserting a false 0 for it.
        std::erase_if(graph, [&](const EventListener* l) { return order.find(l->node_) == order.end(); });
        // Front-most first: later in drawing order (global z first), then the earlier listener.
        std::sort(graph.begin(), graph.end(), [&](const EventListener* a, const EventListener* b) {
            const float za = a->node_->getGlobalZOrder(), zb = b->node_->getGlobalZOrder();
            if (za != zb) return za > zb;
            const std::size_t oa = order[a->node_], ob = order[b->node_];
            if (oa != ob) return oa > ob;
            return a->order_ < b->order_;
        });
    }

    // The snapshot retains its listeners, so one that a callback removes stays alive until the
    // loop over the snapshot ends.
    std::vector<RefPtr<EventListener>> result;
    result.reserve(before.size() + graph.size() + after.size());
    for (EventListener* l : before) result.emplace_back(l);
    for (EventListener* l : graph) result.emplace_back(l);
    for (EventListener* l : after) result.emplace_back(l);
    return result;
}

void EventDispatcher::dispatchEvent(Event* event)
{
    // While dispatching is disabled an event is dropped, not kept for later.
    if (!enabled_ || !event) return;
    ++dispatching_;
    switch (event->getType()) {
        case Event::Type::TOUCH:
            dispatchTouchEvent(static_cast<EventTouch*>(event));
            break;
        case Event::Type::KEYBOARD: {
            auto* key = static_cast<EventKeyboard*>(event);
            // Keys have no claims as touches do: a release goes to whichever listeners are
            // reachable at that moment, even if they never got the press.
            for (const auto& ref : orderedListeners(EventListener::Type::KEYBOARD)) {
                auto* listener = static_cast<EventListenerKeyboard*>(ref.get());
                if (!isReachable(listener)) continue;
                event->setCurrentTarget(listener->getAssociatedNode());
                if (key->isPressed()) {
                    if (listener->onKeyPressed) listener->onKeyPressed(key->getKeyCode(), event);
                } else if (listener->onKeyReleased) {
                    listener->onKeyReleased(key->getKeyCode(), event);
                }
                if (event->isStopped()) break;
            }
            break;
        }
        case Event::Type::CUSTOM: {
            auto* custom = static_cast<EventCustom*>(event);
            for (const auto& ref : orderedListeners(EventListener::Type::CUSTOM)) {
                auto* listener = static_cast<EventListenerCustom*>(ref.get());
                // The snapshot is chosen by type alone, so it holds custom listeners of all names
                // and the name is matched here.
                if (listener->getListenerId() != custom->getEventName() || !isReachable(listener)) continue;
                event->setCurrentTarget(listener->getAssociatedNode());
                listener->onEvent(custom);
                if (event->isStopped()) break;
            }
            break;
        }
    }
    event->setCurrentTarget(nullptr);
    --dispatching_;
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* userData)
{
    // The event lives on the stack and ends with this call, so a callback must not keep the
    // pointer; retain() would not prolong its life.
    EventCustom event(eventName);
    event.setUserData(userData);
    dispatchEvent(&event);
}

// Works in two passes. Each touch is first offered to the one-by-one listeners in order, then the
// touches nobody swallowed go together to the all-at-once listeners. Both snapshots are taken
// before the first callback, so a listener added by a callback does not get this event.
void EventDispatcher::dispatchTouchEvent(EventTouch* event)
{
    const auto oneByOne = orderedListeners(EventListener::Type::TOUCH_ONE_BY_ONE);
    const auto allAtOnce = orderedListeners(EventListener::Type::TOUCH_ALL_AT_ONCE);
    const EventTouch::EventCode code = event->getEventCode();
    // A copy, because swallowed touches are erased from it while the loop below still walks the
    // event's own list.
    std::vector<Touch*> unswallowed = event->getTouches();

    for (Touch* touch : event->getTouches()) {
        for (const auto& ref : oneByOne) {
            auto* listener = static_cast<EventListenerTouchOneByOne*>(ref.get());
            // Earlier callbacks may have removed, disabled or paused this one.
            if (!isReachable(listener)) continue;
            event->setCurrentTarget(listener->getAssociatedNode());
            bool claimed = false;
            switch (code) {
                case EventTouch::EventCode::BEGAN:
                    claimed = listener->onTouchBegan(touch, event);
                    // The callback may have removed its own listener, and a claim stored after
                    // that would miss the release done by removeEventListener. The claims() test
                    // keeps one touch from being stored and retained twice.
                    if (claimed && listener->isRegistered() && !listener->claims(touch)) {
                        touch->retain();
                        listener->claimedTouches_.push_back(touch);
                    }
                    break;
                case EventTouch::EventCode::MOVED:
                    // A listener that did not claim the touch at its start gets none of its later
                    // phases.
                    if (listener->claims(touch)) {
                        claimed = true;
                        if (listener->onTouchMoved) listener->onTouchMoved(touch, event);
                    }
                    break;
                case EventTouch::EventCode::ENDED:
                    if (listener->claims(touch)) {
                        claimed = true;
                        if (listener->onTouchEnded) listener->onTouchEnded(touch, event);
                        // The claim is dropped after the callback, so claims() still holds during
                        // it. If the callback removed the listener, the claims are already cleared
                        // and this does nothing.
                        dropClaim(*listener, touch);
                    }
                    break;
                case EventTouch::EventCode::CANCELLED:
                    if (listener->claims(touch)) {
                        claimed = true;
                        if (listener->onTouchCancelled) listener->onTouchCancelled(touch, event);
                        dropClaim(*listener, touch);
                    }
                    break;
            }
            if (event->isStopped()) {
                event->setCurrentTarget(nullptr);
                return;
            }
            // Swallowing hides the touch from the listeners further back and from the second pass.
            // If touch 1 is swallowed and touch 2 is not, the all-at-once listeners receive just
            // touch 2. Moves and ends set claimed as well, so they are swallowed in the same way.
            if (claimed && listener->isSwallowTouches()) {
                std::erase(unswallowed, touch);
                break;
            }
        }
    }

    if (!unswallowed.empty()) {
        for (const auto& ref : allAtOnce) {
            auto* listener = static_cast<EventListenerTouchAllAtOnce*>(ref.get());
            if (!isReachable(listener)) continue;
            event->setCurrentTarget(listener->getAssociatedNode());
            // Points at the listener's own callback for this phase, which avoids copying it; one
            // that is not set is skipped below.
            const EventListenerTouchAllAtOnce::TouchesCallback* callback = nullptr;
            switch (code) {
                case EventTouch::EventCode::BEGAN:
                    callback = &listener->onTouchesBegan;
                    break;
                case EventTouch::EventCode::MOVED:
                    callback = &listener->onTouchesMoved;
                    break;
                case EventTouch::EventCode::ENDED:
                    callback = &listener->onTouchesEnded;
                    break;
                case EventTouch::EventCode::CANCELLED:
                    callback = &listener->onTouchesCancelled;
                    break;
            }
            if (*callback) (*callback)(unswallowed, event);
            if (event->isStopped()) break;
        }
    }

    // A finished touch is no one's any more, including listeners that were skipped.
    if (code == EventTouch::EventCode::ENDED || code == EventTouch::EventCode::CANCELLED) {
        // Walks listeners_ instead of the snapshot, which left out listeners that were paused or
        // disabled when the event began. Claims already dropped above are simply not found.
        for (EventListener* listener : listeners_) {
            if (listener->getType() != EventListener::Type::TOUCH_ONE_BY_ONE) continue;
            for (Touch* touch : event->getTouches())
                dropClaim(*static_cast<EventListenerTouchOneByOne*>(listener), touch);
        }
    }
    event->setCurrentTarget(nullptr);
}

// Ends the dispatcher's own hold on a touch. This may be the last reference, so a caller that
// still needs the touch must hold one itself, as dispatchTouches does.
void EventDispatcher::releaseTouch(Touch* touch)
{
    const auto it = std::find(activeTouches_.begin(), activeTouches_.end(), touch);
    if (it == activeTouches_.end()) return;
    activeTouches_.erase(it);
    touch->release();
}

void EventDispatcher::dispatchTouch(TouchPhase phase, int id, const Vec2& location)
{
    dispatchTouches(phase, {{id, location}});
}

// Maps finger ids to Touch objects and sends the whole batch as one event. A finger keeps the same
// object from its start to its end, which is what lets listeners recognise their claims by
// pointer. Points with unknown ids are skipped, and if none remain no event is sent.
void EventDispatcher::dispatchTouches(TouchPhase phase, const std::vector<std::pair<int, Vec2>>& points)
{
    const auto findTouch = [this](int id) -> Touch* {
        for (Touch* touch : activeTouches_)
            if (touch->getId() == id) return touch;
        return nullptr;
    };

    std::vector<RefPtr<Touch>> touches;
    for (const auto& [id, location] : points) {
        Touch* touch = findTouch(id);
        if (phase == TouchPhase::BEGAN) {
            if (touch) {
                // A began for a finger we think is down: the old touch is over.
                EventTouch cancel;
                cancel.setEventCode(EventTouch::EventCode::CANCELLED);
                cancel.setTouches({touch});
                // Carries the old touch through the cancel event after releaseTouch gives up the
                // dispatcher's reference. Taking it off the active list first means a callback
                // that cancels all touches does not cancel it a second time.
                RefPtr<Touch> keep(touch);
                releaseTouch(touch);
                dispatchEvent(&cancel);
            }
            touch = Touch::create(id, location);
            // This reference belongs to activeTouches_ and is given back by releaseTouch or the
            // destructor.
            touch->retain();
            activeTouches_.push_back(touch);
        } else {
            // Moves and ends of touches that never began are noise.
            if (!touch) continue;
            touch->setTouchInfo(id, location);
        }
        // Held for the rest of this call, because a callback may start another dispatch that ends
        // the same touch.
        touches.emplace_back(touch);
    }
    if (touches.empty()) return;

    const bool finishing = phase == TouchPhase::ENDED || phase == TouchPhase::CANCELLED;
    // Finished touches leave the active list before any callback runs, so a nested dispatch can no
    // longer find them by id. The references in touches keep them alive until the event is done.
    if (finishing)
        for (const auto& touch : touches) releaseTouch(touch.get());

    EventTouch event;
    switch (phase) {
        case TouchPhase::BEGAN:
            event.setEventCode(EventTouch::EventCode::BEGAN);
            break;
        case TouchPhase::MOVED:
            event.setEventCode(EventTouch::EventCode::MOVED);
            break;
        case TouchPhase::ENDED:
            event.setEventCode(EventTouch::EventCode::ENDED);
            break;
        case TouchPhase::CANCELLED:
            event.setEventCode(EventTouch::EventCode::CANCELLED);
            break;
    }
    // The event carries plain pointers, valid because touches outlives the dispatch below.
    std::vector<Touch*> raw;
    for (const auto& touch : touches) raw.push_back(touch.get());
    event.setTouches(raw);
    dispatchEvent(&event);
}

void EventDispatcher::dispatchKey(KeyCode key, bool pressed)
{
    EventKeyboard event(key, pressed);
    dispatchEvent(&event);
}

void EventDispatcher::queueTouch(TouchPhase phase, int id, const Vec2& location)
{
    // Just records the input. No Touch is created or looked up until the queue is drained, so a
    // start and an end queued together still resolve in their order of arrival.
    QueuedInput input;
    input.isTouch = true;
    input.phase = phase;
    input.id = id;
    input.location = location;
    queue_.push_back(input);
}

void EventDispatcher::queueKey(KeyCode key, bool pressed)
{
    QueuedInput input;
    input.isTouch = false;
    input.key = key;
    input.pressed = pressed;
    queue_.push_back(input);
}

void EventDispatcher::dispatchQueued()
{
    std::vector<QueuedInput> queue;
    // Input queued by a callback goes into the now empty queue_ and waits for the next call, and
    // the vector being walked does not change.
    queue.swap(queue_);
    AutoreleasePool& pool = AutoreleasePool::getInstance();
    for (const QueuedInput& input : queue) {
        // Each input is a turn of its own, as a phone's event loop gives it: a screen it
        // opened and closed goes now, not at the frame's end, so a burst of presses on one
        // frame holds one screen at a time.
        const std::size_t mark = pool.size();
        if (input.isTouch) {
            dispatchTouch(input.phase, input.id, input.location);
        } else {
            dispatchKey(input.key, input.pressed);
        }
        // If the input's callbacks grew the pool from 4 objects to 7, the last three are released
        // now and the first four stay for a later drain.
        pool.releaseSince(mark);
    }
}

void EventDispatcher::cancelAllTouches()
{
    if (activeTouches_.empty()) return;
    // Ids and last known positions are copied out first, because dispatchTouches removes entries
    // from activeTouches_ as it works. The listeners then get a single cancel event holding all
    // the touches.
    std::vector<std::pair<int, Vec2>> points;
    for (Touch* touch : activeTouches_) points.emplace_back(touch->getId(), touch->getLocation());
    dispatchTouches(TouchPhase::CANCELLED, points);
}

}  // namespace engine
