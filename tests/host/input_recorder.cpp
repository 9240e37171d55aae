/*
 * Turns the touches and keys that reach a node into text lines, each stamped with the current
 * frame. The constructor builds the listeners, whose callbacks end in note(), where the frame
 * source is read and the line appended. The callbacks hold the recorder's own address, so it must
 * stay in place while the node's listeners can still fire.
 */
#include "tests/host/input_recorder.h"

#include <cmath>

#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener_keyboard.h"
#include "engine/input/event_listener_touch.h"
#include "engine/input/touch.h"
#include "engine/scene/director.h"
#include "engine/scene/node.h"

namespace prismo::test {

InputRecorder::InputRecorder(engine::Node& node, FrameSource frame) : frame_(std::move(frame))
{
    // Binds the event's word now and returns the callback to run later. Touch 3 moving to
    // 269.6,575.5 is noted as "moved 3 270,576".
    const auto record = [this](const char* what) {
        return [this, what](engine::Touch* touch, engine::Event*) {
            const engine::Vec2 at = touch->getLocation();
            note(std::string(what) + " " + std::to_string(touch->getId()) + " " +
                 std::to_string(std::lround(at.x)) + "," + std::to_string(std::lround(at.y)));
        };
    };
    auto* touches = engine::EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [record](engine::Touch* touch, engine::Event* event) {
        // A began callback must also answer whether it claims the touch, so it wraps record(),
        // whose callback returns nothing.
        record("began")(touch, event);
        return true;
    };
    touches->onTouchMoved = record("moved");
    touches->onTouchEnded = record("ended");
    touches->onTouchCancelled = record("cancelled");

    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyPressed = [this](engine::KeyCode code, engine::Event*) {
        note("key " + std::to_string(static_cast<int>(code)) + " down");
    };
    keys->onKeyReleased = [this](engine::KeyCode code, engine::Event*) {
        note("key " + std::to_string(static_cast<int>(code)) + " up");
    };

    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    dispatcher->addEventListenerWithSceneGraphPriority(touches, &node);
    dispatcher->addEventListenerWithSceneGraphPriority(keys, &node);
}

void InputRecorder::note(const std::string& what)
{
    lines_.push_back(std::to_string(frame_()) + " " + what);
}

}  // namespace prismo::test
