#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/affine_transform.h"
#include "engine/base/color.h"
#include "engine/base/geometry.h"
#include "engine/base/ref.h"
#include "engine/base/vec3.h"

namespace engine {

class Action;
class ActionManager;
class EventDispatcher;
class Renderer;
class Scene;
class Scheduler;
class Touch;

// Flags `visit` hands down the tree so a child knows what changed above it.
namespace node_flags {
inline constexpr std::uint32_t kTransformDirty = 1u << 0;
inline constexpr std::uint32_t kContentSizeDirty = 1u << 1;
// Drawn as a clipping mask: only its shape counts, so even a fully transparent node draws.
inline constexpr std::uint32_t kDrawingStencil = 1u << 2;
}  // namespace node_flags

// The element of the scene tree. A parent owns (retains) its children. Position is the
// anchor point's place in the parent; rotation is in degrees, clockwise.
class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    static Node* create();

    // --- tree ---------------------------------------------------------------
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    Node* getParent() const { return parent_; }
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    // The children in drawing order once sorted (z-order, ties in order of arrival).
    const std::vector<Node*>& getChildren() const { return children_; }
    std::size_t getChildrenCount() const { return children_.size(); }
    // Removing with clean-up stops the child's actions and schedules, recursively.
    virtual void removeChild(Node* child, bool cleanup = true);
    virtual void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    virtual void removeFromParent();
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void reorderChild(Node* child, int localZOrder);
    virtual void sortAllChildren();
    // The scene this node is in, or null.
    Scene* getScene() const;

    virtual void setLocalZOrder(int localZOrder);
    int getLocalZOrder() const { return localZOrder_; }
    // Draw order among everything in the frame; 0 for everything the tree orders itself.
    virtual void setGlobalZOrder(float globalZOrder) { globalZOrder_ = globalZOrder; }
    float getGlobalZOrder() const { return globalZOrder_; }
    // Stamp of the last add or reorder; breaks ties between equal z-orders.
    std::uint64_t getOrderOfArrival() const { return orderOfArrival_; }

    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    // A pointer the node neither owns nor reads.
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }

    // --- geometry -----------------------------------------------------------
    virtual void setPosition(const Vec2& position);
    virtual void setPosition(float x, float y);
    virtual const Vec2& getPosition() const { return position_; }
    virtual void getPosition(float* x, float* y) const;
    virtual void setPositionX(float x);
    virtual float getPositionX() const;
    virtual void setPositionY(float y);
    virtual float getPositionY() const;
    // The 3D path: stores z, then sets the 2D position through `setPosition(Vec2)`.
    // Move actions use it, so a subclass overriding it sees every move.
    virtual void setPosition3D(const Vec3& position);
    virtual Vec3 getPosition3D() const;
    virtual void setPositionZ(float z);
    virtual float getPositionZ() const { return positionZ_; }
    // Position as a fraction of the parent's content size.
    virtual void setNormalizedPosition(const Vec2& position);

    virtual void setAnchorPoint(const Vec2& anchor);
    virtual const Vec2& getAnchorPoint() const { return anchorPoint_; }
    const Vec2& getAnchorPointInPoints() const { return anchorPointInPoints_; }
    // When set, the position places the lower-left corner, not the anchor (rotation and
    // scale still turn about the anchor).
    virtual void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorPointForPosition_; }

    virtual void setContentSize(const Size& size);
    virtual const Size& getContentSize() const { return contentSize_; }

    virtual void setScale(float scale);
    virtual void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    // The x scale; meaningful when both are equal.
    virtual float getScale() const { return scaleX_; }
    virtual float getScaleX() const { return scaleX_; }
    virtual float getScaleY() const { return scaleY_; }

    // Degrees, clockwise.
    virtual void setRotation(float degrees);
    virtual float getRotation() const { return rotation_; }

    virtual void setVisible(bool visible);
    virtual bool isVisible() const { return visible_; }

    // The rectangle of the content, (0, 0, width, height), in the parent's space.
    virtual Rect getBoundingBox() const;

    // --- transforms (cached; recomputed when a setter marks them dirty) -------
    virtual const AffineTransform& getNodeToParentTransform() const;
    virtual AffineTransform getParentToNodeTransform() const;
    virtual AffineTransform getNodeToWorldTransform() const;
    virtual AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The same, measured from the anchor point rather than the lower-left corner.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    Vec2 convertTouchToNodeSpaceAR(const Touch* touch) const;

    // --- colour and opacity ---------------------------------------------------
    // A node's displayed opacity is its own times its parent's displayed one when the
    // parent cascades opacity (off unless asked); colour likewise, per channel.
    virtual void setOpacity(std::uint8_t opacity);
    virtual std::uint8_t getOpacity() const { return realOpacity_; }
    virtual std::uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
    virtual void updateDisplayedOpacity(std::uint8_t parentOpacity);
    virtual void setCascadeOpacityEnabled(bool enabled);
    virtual bool isCascadeOpacityEnabled() const { return cascadeOpacityEnabled_; }
    virtual void setColor(const Color3B& color);
    virtual const Color3B& getColor() const { return realColor_; }
    virtual const Color3B& getDisplayedColor() const { return displayedColor_; }
    virtual void updateDisplayedColor(const Color3B& parentColor);
    virtual void setCascadeColorEnabled(bool enabled);
    virtual bool isCascadeColorEnabled() const { return cascadeColorEnabled_; }
    // Whether colour is premultiplied by opacity in the vertices; drawing nodes decide.
    virtual void setOpacityModifyRGB(bool /*modify*/) {}
    virtual bool isOpacityModifyRGB() const { return false; }

    // --- life cycle -----------------------------------------------------------
    virtual bool init();
    // Entering the running scene resumes the node's actions, schedules and listeners;
    // leaving pauses them.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions and schedules of this node and its subtree.
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // --- drawing --------------------------------------------------------------
    // Visits the subtree: children below z 0, this node's `draw`, then the others.
    virtual void visit(Renderer& renderer, const AffineTransform& parentTransform, std::uint32_t parentFlags);
    // Queues this node's own drawing; `transform` is node-to-world. Plain nodes draw nothing.
    virtual void draw(Renderer& renderer, const AffineTransform& transform, std::uint32_t flags);
    // The node-to-world transform of the last visit.
    const AffineTransform& getModelViewTransform() const { return modelViewTransform_; }
    // Makes the next visit compute the world transform afresh (after the node was drawn
    // somewhere else, such as into a render texture).
    void invalidateTransform() { markTransformDirty(); }

    // --- actions --------------------------------------------------------------
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;
    void setActionManager(ActionManager* manager);
    ActionManager* getActionManager() const { return actionManager_; }

    // --- scheduling -----------------------------------------------------------
    using ScheduleCallback = std::function<void(float dt)>;
    // Calls `update(dt)` every frame; lower priorities first.
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    // Every `interval` seconds (0: every frame), `repeat` times after the first call
    // (Scheduler::REPEAT_FOREVER for ever), the first after `delay`.
    void schedule(const ScheduleCallback& callback, const std::string& key);
    void schedule(const ScheduleCallback& callback, float interval, const std::string& key);
    void schedule(const ScheduleCallback& callback, float interval, unsigned int repeat, float delay,
                  const std::string& key);
    void scheduleOnce(const ScheduleCallback& callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;
    virtual void update(float dt);
    void setScheduler(Scheduler* scheduler);
    Scheduler* getScheduler() const { return scheduler_; }

    // Pauses this node's actions, schedules and touch listeners (not its children's).
    virtual void pause();
    virtual void resume();
    bool isPaused() const { return paused_; }

    EventDispatcher* getEventDispatcher() const { return eventDispatcher_; }

protected:
    Node();
    ~Node() override;

    // Called when the displayed colour or opacity changed; drawing nodes refresh vertices.
    virtual void updateColor() {}
    // Called when the content size changed.
    virtual void onContentSizeChanged() {}
    void markTransformDirty();
    void updateCascadeOpacity();
    void updateCascadeColor();
    // Computes this frame's model-view transform and flags from the parent's.
    std::uint32_t processParentFlags(const AffineTransform& parentTransform, std::uint32_t parentFlags);

    Vec2 position_;
    float positionZ_ = 0.f;
    Vec2 anchorPoint_;
    Vec2 anchorPointInPoints_;
    Size contentSize_;
    float scaleX_ = 1.f;
    float scaleY_ = 1.f;
    float rotation_ = 0.f;
    bool ignoreAnchorPointForPosition_ = false;
    bool visible_ = true;

    std::uint8_t realOpacity_ = 255;
    std::uint8_t displayedOpacity_ = 255;
    Color3B realColor_;
    Color3B displayedColor_;
    bool cascadeOpacityEnabled_ = false;
    bool cascadeColorEnabled_ = false;

    AffineTransform modelViewTransform_;

private:
    void insertChild(Node* child, int localZOrder);
    void detachChild(Node* child, std::size_t index, bool cleanup);
    void setParent(Node* parent) { parent_ = parent; }

    mutable AffineTransform transform_;
    mutable bool transformDirty_ = true;
    bool transformUpdated_ = true;
    bool contentSizeDirty_ = true;

    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    bool reorderChildDirty_ = false;
    int localZOrder_ = 0;
    float globalZOrder_ = 0.f;
    std::uint64_t orderOfArrival_ = 0;
    int tag_ = INVALID_TAG;
    std::string name_;
    void* userData_ = nullptr;

    bool running_ = false;
    bool paused_ = true;

    Scheduler* scheduler_ = nullptr;
    ActionManager* actionManager_ = nullptr;
    EventDispatcher* eventDispatcher_ = nullptr;
};

}  // namespace engine
