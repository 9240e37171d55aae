/*
 * Keeps the running actions grouped by target and steps them once per update. Each group is
 * reachable through a map for lookup and through order_ for stepping, and both must change
 * together. Since a step may add or remove actions, current_ marks the group being stepped: its
 * removed actions leave null slots, which are compacted after its turn. References are counted by
 * hand, one on the target per group and one on each listed action, and removal gives them back.
 */
#include "engine/action/action_manager.h"

#include <algorithm>

#include "engine/action/action.h"
#include "engine/scene/node.h"

namespace engine {

ActionManager::ActionManager() = default;

ActionManager::~ActionManager()
{
    // The groups are raw pointers holding references, so they have to be taken apart one by one.
    removeAllActions();
}

ActionManager::Element* ActionManager::find(const Node* target)
{
    const auto it = elements_.find(target);
    return it == elements_.end() ? nullptr : it->second;
}

const ActionManager::Element* ActionManager::find(const Node* target) const
{
    const auto it = elements_.find(target);
    return it == elements_.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused)
{
    if (!action || !target) return;
    Element* element = find(target);
    if (!element) {
        element = new Element();
        element->target = target;
        // Applies to a new group only; a target that already has actions keeps its present paused
        // state.
        element->paused = paused;
        target->retain();
        elements_[target] = element;
        order_.push_back(element);
    }
    // One action runs on one target at a time.
    if (std::find(element->actions.begin(), element->actions.end(), action) != element->actions.end()) return;
    action->retain();
    // May reallocate the vector while it is being stepped, which is why update works with indexes
    // and not iterators.
    element->actions.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::removeActionAt(Element& element, std::size_t index)
{
    Action* action = element.actions[index];
    if (!action) return;
    // Cleared before stop, so that a stop which leads back here finds null and the action is not
    // released twice. The release comes last because stop still needs the object.
    element.actions[index] = nullptr;
    // An action taken away mid-run is stopped, so a composite does not carry on with its rest.
    if (action->getTarget()) action->stop();
    action->release();
}

void ActionManager::compactElement(Element& element)
{
    // Shifts the indexes, so it must not run on the group whose actions are being stepped.
    std::erase(element.actions, nullptr);
}

void ActionManager::removeElement(const Node* target)
{
    const auto it = elements_.find(target);
    if (it == elements_.end()) return;
    Element* element = it->second;
    // Leaves the map first, so a lookup made while the actions are being stopped does not find a
    // half-removed group.
    elements_.erase(it);
    // While stepping, `order_` keeps the slot (nulled) so the loop's index stays valid.
    const auto pos = std::find(order_.begin(), order_.end(), element);
    if (updating_) {
        *pos = nullptr;
    } else {
        order_.erase(pos);
    }
    for (std::size_t i = 0; i < element->actions.size(); ++i) removeActionAt(*element, i);
    Node* node = element->target;
    // Tells update that its group is gone; it compares the pointer before touching the group
    // again.
    if (element == current_) current_ = nullptr;
    delete element;
    // May destroy the node, so it comes after everything that uses it.
    node->release();
}

// Fetches the first entry anew each round, because every removal invalidates the iterator to it.
void ActionManager::removeAllActions()
{
    while (!elements_.empty()) removeElement(elements_.begin()->first);
}

void ActionManager::removeAllActionsFromTarget(Node* target)
{
    if (!target) return;
    Element* element = find(target);
    if (!element) return;
    if (element == current_) {
        // The element is being stepped: empty it, the loop drops it afterwards.
        for (std::size_t i = 0; i < element->actions.size(); ++i) removeActionAt(*element, i);
        return;
    }
    removeElement(target);
}

void ActionManager::removeAction(Action* action)
{
    if (!action) return;
    Element* element = find(action->getOriginalTarget());
    if (!element) return;
    const auto it = std::find(element->actions.begin(), element->actions.end(), action);
    if (it == element->actions.end()) return;
    removeActionAt(*element, static_cast<std::size_t>(it - element->actions.begin()));
    // For the group being stepped, the null slot stays and update does the compacting and the
    // empty check.
    if (element != current_) {
        compactElement(*element);
        if (element->actions.empty()) removeElement(element->target);
    }
}

void ActionManager::removeActionByTag(int tag, Node* target)
{
    Element* element = find(target);
    if (!element) return;
    for (Action* action : element->actions) {
        if (action && action->getTag() == tag) {
            removeAction(action);
            // Has to return at once: removeAction can compact the vector or delete the group, and
            // the loop would then run on invalid iterators.
            return;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target)
{
    Element* element = find(target);
    if (!element) return;
    for (std::size_t i = 0; i < element->actions.size(); ++i) {
        Action* action = element->actions[i];
        if (action && action->getTag() == tag) removeActionAt(*element, i);
    }
    if (element != current_) {
        // Comes before the empty check, since null slots still count towards the size.
        compactElement(*element);
        if (element->actions.empty()) removeElement(target);
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const
{
    const Element* element = find(target);
    if (!element) return nullptr;
    for (Action* action : element->actions)
        if (action && action->getTag() == tag) return action;
    return nullptr;
}

// Skips null slots, so the number is right even when asked for during a step.
std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const
{
    const Element* element = find(target);
    if (!element) return 0;
    return static_cast<std::size_t>(std::count_if(element->actions.begin(), element->actions.end(),
                                                  [](Action* a) { return a != nullptr; }));
}

std::size_t ActionManager::getNumberOfRunningActions() const
{
    std::size_t count = 0;
    for (const auto& [target, element] : elements_) count += getNumberOfRunningActionsInTarget(target);
    return count;
}

// Without running actions nothing is remembered; a later addAction sets the state from its own
// argument.
void ActionManager::pauseTarget(Node* target)
{
    if (Element* element = find(target)) element->paused = true;
}

void ActionManager::resumeTarget(Node* target)
{
    if (Element* element = find(target)) element->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const
{
    const Element* element = find(target);
    return element && element->paused;
}

// Lists only the targets paused by this call, so handing the list to resumeTargets leaves those
// paused earlier as they were. The nodes are not retained, and resuming one that has lost its
// actions does nothing.
std::vector<Node*> ActionManager::pauseAllRunningActions()
{
    std::vector<Node*> targets;
    for (Element* element : order_) {
        if (element && !element->paused) {
            element->paused = true;
            targets.push_back(element->target);
        }
    }
    return targets;
}

void ActionManager::resumeTargets(const std::vector<Node*>& targets)
{
    for (Node* target : targets) resumeTarget(target);
}

void ActionManager::update(float dt)
{
    updating_ = true;
    // Targets that get their first action during the loop start next frame.
    const std::size_t count = order_.size();
    // If the first of three targets removes the second, order_ becomes first, null, third, and
    // index 2 still names the third.
    for (std::size_t e = 0; e < count; ++e) {
        Element* element = order_[e];
        if (!element || element->paused) continue;
        current_ = element;
        // Keep the target alive even if an action removes it from the tree with clean-up.
        Node* target = element->target;
        target->retain();
        // Fixed before the loop, so an action added to this target by a step waits for the next
        // frame.
        const std::size_t actionCount = element->actions.size();
        for (std::size_t i = 0; i < actionCount && current_ == element; ++i) {
            Action* action = element->actions[i];
            if (!action) continue;
            // The step may drop the manager's own reference, and isDone is still called on the
            // action afterwards.
            action->retain();
            action->step(dt);
            // The step may have removed the action (or every action of the target).
            if (current_ == element && i < element->actions.size() && element->actions[i] == action &&
                action->isDone()) {
                removeActionAt(*element, i);
            }
            action->release();
            // A step that pauses its own target holds back the remaining actions as well.
            if (current_ == element && element->paused) break;
        }
        if (current_ == element) {
            // From here the group may be compacted or deleted. With updating_ still set,
            // removeElement nulls the slot in order_ rather than erasing it.
            current_ = nullptr;
            compactElement(*element);
            if (element->actions.empty()) removeElement(target);
        }
        target->release();
    }
    current_ = nullptr;
    updating_ = false;
    // Drops the nulled slots now that no loop depends on their positions.
    std::erase(order_, nullptr);
}

}  // namespace engine
