/*
 * Keeps a tree of retained children and passes placement, colour, life-cycle calls and drawing
 * down through it. Setters only mark a transform as stale; it is rebuilt when next asked for, and
 * visit combines it with the parent's on the way down. Colour and opacity are instead pushed to
 * the children at once, as far as cascading is enabled. Entering resumes a node's timers and
 * actions and exiting pauses them, while cleanup removes them for good. Walks that run callbacks
 * work on a separate list, because callbacks may change the tree.
 */
#include "engine/scene/node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/action/action.h"
#include "engine/action/action_manager.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/touch.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/scene/scheduler.h"

namespace engine {

namespace {

// Every add and reorder takes the next stamp, so equal z-orders keep their order of arrival.
std::uint64_t nextArrival()
{
    static std::uint64_t counter = 0;
    return ++counter;
}

std::uint8_t scaleChannel(std::uint8_t value, std::uint8_t by)
{
    // 255 leaves a value unchanged and the division rounds down: 200 scaled by 128 is 25600 / 255
    // = 100.
    return static_cast<std::uint8_t>(static_cast<unsigned>(value) * by / 255u);
}

}  // namespace

Node* Node::create()
{
    Node* node = new Node();
    if (node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

Node::Node()
{
    Director* director = Director::getInstance();
    scheduler_ = director->getScheduler();
    // Each node holds its own reference to the three services, so the destructor can still
    // unregister from them whatever the director does meanwhile.
    scheduler_->retain();
    actionManager_ = director->getActionManager();
    actionManager_->retain();
    eventDispatcher_ = director->getEventDispatcher();
    eventDispatcher_->retain();
}

Node::~Node()
{
    // Children were retained by us; they outlive us only if someone else holds them.
    for (Node* child : children_) {
        // Cleared before the release, so a child that someone else still holds does not point to a
        // destroyed parent.
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
    // Everything registered under this address must go before the memory does; the update
    // callback, for one, captures a bare this. The services are released only afterwards, since
    // these calls still need them.
    actionManager_->removeAllActionsFromTarget(this);
    scheduler_->unscheduleAllForTarget(this);
    eventDispatcher_->removeEventListenersForTarget(this);
    actionManager_->release();
    scheduler_->release();
    eventDispatcher_->release();
}

bool Node::init()
{
    return true;
}

// --- tree ---------------------------------------------------------------------

void Node::addChild(Node* child)
{
    // A null child passes through with a default value and is turned away by the overload that
    // does the work.
    addChild(child, child ? child->localZOrder_ : 0);
}

void Node::addChild(Node* child, int localZOrder)
{
    addChild(child, localZOrder, child ? child->tag_ : INVALID_TAG);
}

void Node::addChild(Node* child, int localZOrder, int tag)
{
    if (!child || child == this) return;
    if (child->parent_) {
        // Adding a node that already has a parent is a programming error; keep the tree sound.
        return;
    }
    // Set only after the checks, so a refused child keeps its old tag.
    child->tag_ = tag;
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name)
{
    if (!child || child == this || child->parent_) return;
    // This overload leaves the tag as it was.
    child->name_ = name;
    insertChild(child, localZOrder);
}

void Node::insertChild(Node* child, int localZOrder)
{
    // The child is fully linked before any callback runs, so its onEnter can already reach its
    // parent and scene. The caller may drop its own reference afterwards, as the tree now has one.
    child->retain();
    children_.push_back(child);
    child->localZOrder_ = localZOrder;
    child->orderOfArrival_ = nextArrival();
    child->parent_ = this;
    child->markTransformDirty();
    reorderChildDirty_ = true;
    // A child added to a running node enters at once, and gets the transition-finished call
    // straight after. Otherwise both wait until this node receives them.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
    // Without cascading the child keeps the displayed values it already had.
    if (cascadeColorEnabled_) child->updateDisplayedColor(displayedColor_);
    if (cascadeOpacityEnabled_) child->updateDisplayedOpacity(displayedOpacity_);
}

Node* Node::getChildByTag(int tag) const
{
    // Looks at direct children only and returns the first match in the current list order, which
    // sorting can change when a tag is used twice.
    for (Node* child : children_)
        if (child->tag_ == tag) return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const
{
    for (Node* child : children_)
        if (child->name_ == name) return child;
    return nullptr;
}

void Node::removeChild(Node* child, bool cleanup)
{
    if (!child) return;
    const auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    detachChild(child, static_cast<std::size_t>(it - children_.begin()), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup)
{
    // An unknown tag yields null, which removeChild ignores.
    removeChild(getChildByTag(tag), cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup)
{
    removeChild(getChildByName(name), cleanup);
}

void Node::removeAllChildren()
{
    removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanup)
{
    // Exit callbacks may touch the tree; take the list first.
    std::vector<Node*> children;
    // Swapping leaves children_ empty, so a child added by a callback lands in the new list and
    // survives this removal.
    children.swap(children_);
    for (Node* child : children) {
        if (running_) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) child->cleanup();
        child->parent_ = nullptr;
        child->release();
    }
}

void Node::detachChild(Node* child, std::size_t index, bool cleanup)
{
    // Keep the child alive through its exit callbacks even if they drop other references.
    child->retain();
    if (running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // With cleanup false, actions and timers stay registered, and onExit has left them paused if
    // the node was running. The node can then be added again and carry on.
    if (cleanup) child->cleanup();
    // The exit callbacks may have reshuffled the children; find it again.
    if (index >= children_.size() || children_[index] != child) {
        const auto it = std::find(children_.begin(), children_.end(), child);
        if (it == children_.end()) {
            // A callback already took the child out, and the tree's reference went with it, so
            // just the one taken above is left to give back.
            child->release();
            return;
        }
        index = static_cast<std::size_t>(it - children_.begin());
    }
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
    child->parent_ = nullptr;
    child->release();  // the tree's reference
    child->release();  // ours
}

void Node::removeFromParent()
{
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanup)
{
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::reorderChild(Node* child, int localZOrder)
{
    if (!child || child->parent_ != this) return;
    child->localZOrder_ = localZOrder;
    // A fresh stamp moves the child behind its equals in the list, so it is drawn after them even
    // when the z-order itself is unchanged.
    child->orderOfArrival_ = nextArrival();
    reorderChildDirty_ = true;
}

void Node::setLocalZOrder(int localZOrder)
{
    if (parent_) {
        // Going through the parent renews the stamp and requests a sort; without a parent there is
        // no order to maintain.
        parent_->reorderChild(this, localZOrder);
    } else {
        localZOrder_ = localZOrder;
    }
}

void Node::sortAllChildren()
{
    if (!reorderChildDirty_) return;
    // std::sort does not preserve the order of equal elements, so the arrival stamp decides ties.
    // Siblings at z 0 with stamps 4 and 7 are drawn in that order.
    std::sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        return a->localZOrder_ != b->localZOrder_ ? a->localZOrder_ < b->localZOrder_
                                                  : a->orderOfArrival_ < b->orderOfArrival_;
    });
    reorderChildDirty_ = false;
}

Scene* Node::getScene() const
{
    const Node* node = this;
    while (node->parent_) node = node->parent_;
    // Null when the topmost ancestor is not a Scene, as in a tree that is not attached to one.
    return dynamic_cast<Scene*>(const_cast<Node*>(node));
}

// --- geometry ------------------------------------------------------------------

void Node::markTransformDirty()
{
    // The two flags are cleared at different times. This one drops when the local matrix is
    // rebuilt, which any query may cause; transformUpdated_ stays until the next visit, so a query
    // between frames cannot hide the change from drawing.
    transformDirty_ = true;
    transformUpdated_ = true;
}

void Node::setPosition(const Vec2& position)
{
    if (position_ == position) return;
    position_ = position;
    markTransformDirty();
}

void Node::setPosition(float x, float y)
{
    setPosition(Vec2(x, y));
}

void Node::getPosition(float* x, float* y) const
{
    const Vec2& p = getPosition();
    // Either pointer may be null when the caller wants just one coordinate.
    if (x) *x = p.x;
    if (y) *y = p.y;
}

void Node::setPositionX(float x)
{
    setPosition(Vec2(x, getPosition().y));
}
float Node::getPositionX() const
{
    return getPosition().x;
}
void Node::setPositionY(float y)
{
    setPosition(Vec2(getPosition().x, y));
}
float Node::getPositionY() const
{
    return getPosition().y;
}

void Node::setPosition3D(const Vec3& position)
{
    setPositionZ(position.z);
    setPosition(Vec2(position.x, position.y));
}

Vec3 Node::getPosition3D() const
{
    return Vec3(getPosition(), getPositionZ());
}

void Node::setPositionZ(float z)
{
    // Depth plays no part in the 2D transform, so nothing is marked stale.
    positionZ_ = z;
}

void Node::setNormalizedPosition(const Vec2& position)
{
    // The fraction is turned into points once, with the parent's size at this moment: (0.5, 0.5)
    // in a 400 by 300 parent gives (200, 150). A later resize does not move the node, and without
    // a parent the result is (0, 0).
    const Size parentSize = parent_ ? parent_->getContentSize() : Size();
    setPosition(Vec2(parentSize.width * position.x, parentSize.height * position.y));
}

void Node::setAnchorPoint(const Vec2& anchor)
{
    if (anchorPoint_ == anchor) return;
    anchorPoint_ = anchor;
    anchorPointInPoints_ = Vec2(contentSize_.width * anchor.x, contentSize_.height * anchor.y);
    markTransformDirty();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore)
{
    if (ignoreAnchorPointForPosition_ == ignore) return;
    ignoreAnchorPointForPosition_ = ignore;
    markTransformDirty();
}

void Node::setContentSize(const Size& size)
{
    if (contentSize_ == size) return;
    contentSize_ = size;
    // The anchor is stored as a fraction, so its offset in points has to follow each size change.
    anchorPointInPoints_ = Vec2(size.width * anchorPoint_.x, size.height * anchorPoint_.y);
    contentSizeDirty_ = true;
    markTransformDirty();
    // Called last, so an override sees the new size and anchor offset together.
    onContentSizeChanged();
}

void Node::setScale(float scale)
{
    setScale(scale, scale);
}

void Node::setScale(float scaleX, float scaleY)
{
    if (scaleX_ == scaleX && scaleY_ == scaleY) return;
    scaleX_ = scaleX;
    scaleY_ = scaleY;
    markTransformDirty();
}

void Node::setScaleX(float scaleX)
{
    setScale(scaleX, scaleY_);
}
void Node::setScaleY(float scaleY)
{
    setScale(scaleX_, scaleY);
}

void Node::setRotation(float degrees)
{
    if (rotation_ == degrees) return;
    rotation_ = degrees;
    markTransformDirty();
}

void Node::setVisible(bool visible)
{
    if (visible_ == visible) return;
    visible_ = visible;
    // A hidden node is not visited and misses its ancestors' moves. Marking it stale makes the
    // next visit rebuild its combined matrix and tell its children to do the same.
    if (visible) markTransformDirty();
}

Rect Node::getBoundingBox() const
{
    return getNodeToParentTransform().apply(Rect(0.f, 0.f, contentSize_.width, contentSize_.height));
}

// --- transforms ----------------------------------------------------------------

const AffineTransform& Node::getNodeToParentTransform() const
{
    if (transformDirty_) {
        Vec2 translation = position_;
        // The position then names the lower-left corner instead of the anchor. Adding the offset
        // here cancels the subtraction below for an unscaled, unturned node.
        if (ignoreAnchorPointForPosition_) translation += anchorPointInPoints_;

        // Clockwise degrees in a y-up world.
        float cosR = 1.f, sinR = 0.f;
        if (rotation_ != 0.f) {
            // The sign flips because positive angles turn counter-clockwise in the usual formulas.
            // At 90 degrees cosR is 0 and sinR is -1, so the node's x axis points down.
            const float radians = -rotation_ * std::numbers::pi_v<float> / 180.f;
            cosR = std::cos(radians);
            sinR = std::sin(radians);
        }
        AffineTransform t;
        t.a = cosR * scaleX_;
        t.b = sinR * scaleX_;
        t.c = -sinR * scaleY_;
        t.d = cosR * scaleY_;
        // Turn and scale about the anchor: move the anchor to the origin first.
        const Vec2 anchor = anchorPointInPoints_;
        // For a 100 by 50 node anchored at its centre, the anchor is (50, 25). At position (200,
        // 100) and scale 2 this gives a translation of (100, 50), and the anchor lands on (200,
        // 100) as intended.
        t.tx = translation.x - (t.a * anchor.x + t.c * anchor.y);
        t.ty = translation.y - (t.b * anchor.x + t.d * anchor.y);
        transform_ = t;
        transformDirty_ = false;
    }
    return transform_;
}

AffineTransform Node::getParentToNodeTransform() const
{
    return getNodeToParentTransform().invert();
}

AffineTransform Node::getNodeToWorldTransform() const
{
    AffineTransform t = getNodeToParentTransform();
    // Applies the node's own matrix first, then each ancestor's up to the root. It reads the local
    // matrices rather than the one stored by visit, so the answer is current even before the next
    // frame.
    for (const Node* p = parent_; p; p = p->parent_) t = t.concat(p->getNodeToParentTransform());
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const
{
    return getNodeToWorldTransform().invert();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const
{
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const
{
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const
{
    // The result counts from the anchor: with an anchor offset of (50, 25), the node point (60,
    // 25) becomes (10, 0).
    return convertToNodeSpace(worldPoint) - anchorPointInPoints_;
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const
{
    return convertToWorldSpace(nodePoint + anchorPointInPoints_);
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const
{
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2();
}

Vec2 Node::convertTouchToNodeSpaceAR(const Touch* touch) const
{
    return touch ? convertToNodeSpaceAR(touch->getLocation()) : Vec2();
}

// --- colour and opacity -----------------------------------------------------------

void Node::setOpacity(std::uint8_t opacity)
{
    // The node's own value is kept apart from the displayed one, so repeated updates start from it
    // and never compound.
    realOpacity_ = opacity;
    updateCascadeOpacity();
}

void Node::updateCascadeOpacity()
{
    // A missing or non-cascading parent counts as 255, which leaves the node's own opacity in
    // effect.
    const std::uint8_t parentOpacity =
        parent_ && parent_->isCascadeOpacityEnabled() ? parent_->getDisplayedOpacity() : 255;
    updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(std::uint8_t parentOpacity)
{
    displayedOpacity_ = scaleChannel(realOpacity_, parentOpacity);
    updateColor();
    // Each level passes on its product, not its own value: 128 over a child's 200 shows 100, and a
    // grandchild is then scaled by 100. The push stops at a node that does not cascade.
    if (cascadeOpacityEnabled_)
        for (Node* child : children_) child->updateDisplayedOpacity(displayedOpacity_);
}

void Node::setCascadeOpacityEnabled(bool enabled)
{
    if (cascadeOpacityEnabled_ == enabled) return;
    cascadeOpacityEnabled_ = enabled;
    if (enabled) {
        updateCascadeOpacity();
    } else {
        // Children show their own opacity again.
        for (Node* child : children_) child->updateDisplayedOpacity(255);
    }
}

void Node::setColor(const Color3B& color)
{
    realColor_ = color;
    updateCascadeColor();
}

void Node::updateCascadeColor()
{
    const Color3B parentColor =
        parent_ && parent_->isCascadeColorEnabled() ? parent_->getDisplayedColor() : Color3B::WHITE;
    updateDisplayedColor(parentColor);
}

void Node::updateDisplayedColor(const Color3B& parentColor)
{
    displayedColor_ =
        Color3B(scaleChannel(realColor_.r, parentColor.r), scaleChannel(realColor_.g, parentColor.g),
                scaleChannel(realColor_.b, parentColor.b));
    // The hook runs before the children are updated, once displayedColor_ holds the new product.
    updateColor();
    if (cascadeColorEnabled_)
        for (Node* child : children_) child->updateDisplayedColor(displayedColor_);
}

void Node::setCascadeColorEnabled(bool enabled)
{
    if (cascadeColorEnabled_ == enabled) return;
    cascadeColorEnabled_ = enabled;
    if (enabled) {
        updateCascadeColor();
    } else {
        // White is the neutral factor, so the children return to their own colours.
        for (Node* child : children_) child->updateDisplayedColor(Color3B::WHITE);
    }
}

// --- life cycle -------------------------------------------------------------------

void Node::onEnter()
{
    // Set before the walk, so a child added by a callback enters through insertChild. It is not in
    // the copy below, and the running_ check skips children that have already entered.
    running_ = true;
    // Children may be added or removed by their own onEnter; walk a retained copy.
    std::vector<Node*> children = children_;
    for (Node* child : children) child->retain();
    for (Node* child : children) {
        if (child->parent_ == this && !child->running_) child->onEnter();
        child->release();
    }
    // This node's timers and actions resume only after its children have entered.
    resume();
}

void Node::onEnterTransitionDidFinish()
{
    std::vector<Node*> children = children_;
    for (Node* child : children) child->retain();
    for (Node* child : children) {
        // A child that an earlier sibling's callback removed is skipped, but the reference taken
        // for the walk is still given back.
        if (child->parent_ == this) child->onEnterTransitionDidFinish();
        child->release();
    }
}

void Node::onExitTransitionDidStart()
{
    std::vector<Node*> children = children_;
    for (Node* child : children) child->retain();
    for (Node* child : children) {
        if (child->parent_ == this) child->onExitTransitionDidStart();
        child->release();
    }
}

void Node::onExit()
{
    // Timers and actions stop before any child exits. With running_ already false, a child added
    // during the walk does not enter.
    pause();
    running_ = false;
    std::vector<Node*> children = children_;
    for (Node* child : children) child->retain();
    for (Node* child : children) {
        if (child->parent_ == this && child->running_) child->onExit();
        child->release();
    }
}

void Node::cleanup()
{
    stopAllActions();
    unscheduleAllCallbacks();
    std::vector<Node*> children = children_;
    // Retained because dropping an action or callback may release the last other reference to a
    // child.
    for (Node* child : children) child->retain();
    for (Node* child : children) {
        child->cleanup();
        child->release();
    }
}

// --- drawing ----------------------------------------------------------------------

std::uint32_t Node::processParentFlags(const AffineTransform& parentTransform, std::uint32_t parentFlags)
{
    std::uint32_t flags = parentFlags;
    // Flags only accumulate on the way down, so a moved parent makes its whole visible subtree
    // recompute even where no descendant changed.
    if (transformUpdated_) flags |= node_flags::kTransformDirty;
    if (contentSizeDirty_) flags |= node_flags::kContentSizeDirty;
    // When nothing moved, the combined matrix from an earlier visit is reused.
    if (flags & node_flags::kTransformDirty)
        modelViewTransform_ = getNodeToParentTransform().concat(parentTransform);
    transformUpdated_ = false;
    contentSizeDirty_ = false;
    return flags;
}

void Node::visit(Renderer& renderer, const AffineTransform& parentTransform, std::uint32_t parentFlags)
{
    if (!visible_) return;
    const std::uint32_t flags = processParentFlags(parentTransform, parentFlags);
    // Both loops below rely on ascending z-order, so sorting has to come first.
    sortAllChildren();
    std::size_t i = 0;
    // Negative children are drawn behind this node. The index carries on into the second loop, so
    // z-orders -1, 0, 2 give one child, then the node itself, then the other two.
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i)
        children_[i]->visit(renderer, modelViewTransform_, flags);
    draw(renderer, modelViewTransform_, flags);
    for (; i < children_.size(); ++i) children_[i]->visit(renderer, modelViewTransform_, flags);
}

void Node::draw(Renderer& /*renderer*/, const AffineTransform& /*transform*/, std::uint32_t /*flags*/) {}

// --- actions ----------------------------------------------------------------------

Action* Node::runAction(Action* action)
{
    if (!action) return nullptr;
    // Passing paused_ lets an action given to a paused node wait until resume().
    actionManager_->addAction(action, this, paused_);
    return action;
}

void Node::stopAllActions()
{
    actionManager_->removeAllActionsFromTarget(this);
}
void Node::stopAction(Action* action)
{
    actionManager_->removeAction(action);
}
void Node::stopActionByTag(int tag)
{
    actionManager_->removeActionByTag(tag, this);
}
void Node::stopAllActionsByTag(int tag)
{
    actionManager_->removeAllActionsByTag(tag, this);
}
Action* Node::getActionByTag(int tag) const
{
    return actionManager_->getActionByTag(tag, this);
}

std::size_t Node::getNumberOfRunningActions() const
{
    return actionManager_->getNumberOfRunningActionsInTarget(this);
}

void Node::setActionManager(ActionManager* manager)
{
    if (!manager || manager == actionManager_) return;
    // The old manager must forget this node first, since later calls, the destructor's included,
    // go to the new one. Running actions are dropped, not carried over.
    actionManager_->removeAllActionsFromTarget(this);
    assignRetained(actionManager_, manager);
}

// --- scheduling -------------------------------------------------------------------

void Node::scheduleUpdate()
{
    scheduleUpdateWithPriority(0);
}

void Node::scheduleUpdateWithPriority(int priority)
{
    // The callback holds a bare this without retaining the node. It is registered with this as its
    // target, which is how the destructor removes it in time.
    scheduler_->scheduleUpdate([this](float dt) { update(dt); }, this, priority, paused_);
}

void Node::unscheduleUpdate()
{
    scheduler_->unscheduleUpdate(this);
}

void Node::schedule(const ScheduleCallback& callback, const std::string& key)
{
    schedule(callback, 0.f, Scheduler::REPEAT_FOREVER, 0.f, key);
}

void Node::schedule(const ScheduleCallback& callback, float interval, const std::string& key)
{
    schedule(callback, interval, Scheduler::REPEAT_FOREVER, 0.f, key);
}

void Node::schedule(const ScheduleCallback& callback, float interval, unsigned int repeat, float delay,
                    const std::string& key)
{
    scheduler_->schedule(callback, this, interval, repeat, delay, paused_, key);
}

void Node::scheduleOnce(const ScheduleCallback& callback, float delay, const std::string& key)
{
    // A repeat count of 0 means one run after the delay.
    schedule(callback, 0.f, 0, delay, key);
}

void Node::unschedule(const std::string& key)
{
    scheduler_->unschedule(key, this);
}

void Node::unscheduleAllCallbacks()
{
    scheduler_->unscheduleAllForTarget(this);
}

bool Node::isScheduled(const std::string& key) const
{
    return scheduler_->isScheduled(key, this);
}

void Node::update(float /*dt*/) {}

void Node::setScheduler(Scheduler* scheduler)
{
    if (!scheduler || scheduler == scheduler_) return;
    // Timers do not move to the new scheduler; whatever should continue has to be scheduled again.
    scheduler_->unscheduleAllForTarget(this);
    assignRetained(scheduler_, scheduler);
}

void Node::pause()
{
    // Remembered as well as passed on, so actions and timers added later start in the same state.
    // Children are not touched; they pause through their own onExit.
    paused_ = true;
    scheduler_->pauseTarget(this);
    actionManager_->pauseTarget(this);
}

void Node::resume()
{
    paused_ = false;
    scheduler_->resumeTarget(this);
    actionManager_->resumeTarget(this);
}

}  // namespace engine
