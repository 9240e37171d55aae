#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "engine/base/ref.h"

namespace engine {

class Action;
class Node;

// Steps every running action once a frame (driven by the Scheduler). Targets are
// retained while they have actions. Actions may stop themselves, others and their
// target (remove-self) while they run.
class ActionManager : public Ref {
public:
    ActionManager();
    ~ActionManager() override;

    void addAction(Action* action, Node* target, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    // The first action with the tag.
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    std::size_t getNumberOfRunningActions() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;
    std::vector<Node*> pauseAllRunningActions();
    void resumeTargets(const std::vector<Node*>& targets);

    void update(float dt);

private:
    struct Element {
        Node* target = nullptr;        // retained
        std::vector<Action*> actions;  // retained; null where one was removed while stepping
        bool paused = false;
    };

    Element* find(const Node* target);
    const Element* find(const Node* target) const;
    void removeElement(const Node* target);
    void removeActionAt(Element& element, std::size_t index);
    void compactElement(Element& element);

    // Targets in the order they first got an action; stepping follows it.
    std::vector<Element*> order_;
    std::unordered_map<const Node*, Element*> elements_;
    Element* current_ = nullptr;
    bool updating_ = false;
};

}  // namespace engine
