#pragma once

#include <string>
#include <vector>

#include "engine/base/ref.h"

namespace engine {

class Node;
class Touch;

// Something that happened, handed to the listeners of its type in priority order.
class Event : public Ref {
public:
    enum class Type { TOUCH, KEYBOARD, CUSTOM };

    Type getType() const { return type_; }
    // No listener after the current one gets the event.
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }
    // The node of the listener being called (null for fixed-priority listeners).
    Node* getCurrentTarget() const { return currentTarget_; }
    void setCurrentTarget(Node* target) { currentTarget_ = target; }

protected:
    explicit Event(Type type) : type_(type) {}

private:
    Type type_;
    bool stopped_ = false;
    Node* currentTarget_ = nullptr;
};

class EventTouch : public Event {
public:
    enum class EventCode { BEGAN, MOVED, ENDED, CANCELLED };

    EventTouch() : Event(Type::TOUCH) {}
    EventCode getEventCode() const { return code_; }
    void setEventCode(EventCode code) { code_ = code; }
    const std::vector<Touch*>& getTouches() const { return touches_; }
    void setTouches(const std::vector<Touch*>& touches) { touches_ = touches; }

private:
    EventCode code_ = EventCode::BEGAN;
    std::vector<Touch*> touches_;
};

// Keys the game knows. The back key (Android's back button, the desktop's Escape)
// is key code 6.
enum class KeyCode : int {
    KEY_NONE = 0,
    KEY_BACK = 6,
    KEY_ESCAPE = KEY_BACK,
    KEY_BACKSPACE = 7,
    KEY_TAB = 8,
    KEY_ENTER = 9,
    KEY_SPACE = 10,
    KEY_MENU = 11,
    KEY_LEFT_ARROW = 12,
    KEY_RIGHT_ARROW = 13,
    KEY_UP_ARROW = 14,
    KEY_DOWN_ARROW = 15,
    // Letters a desktop player steers and pauses with.
    KEY_A = 16,
    KEY_D = 17,
    KEY_P = 18,
};

class EventKeyboard : public Event {
public:
    EventKeyboard(KeyCode key, bool pressed) : Event(Type::KEYBOARD), key_(key), pressed_(pressed) {}
    KeyCode getKeyCode() const { return key_; }
    bool isPressed() const { return pressed_; }

private:
    KeyCode key_;
    bool pressed_;
};

// An event with a name, for the engine's own notices (background, foreground) and the game's.
class EventCustom : public Event {
public:
    explicit EventCustom(const std::string& name) : Event(Type::CUSTOM), name_(name) {}
    const std::string& getEventName() const { return name_; }
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }

private:
    std::string name_;
    void* userData_ = nullptr;
};

}  // namespace engine
