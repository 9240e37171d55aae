/*
 * Shows a short message that needs no further calls: once added to the running scene, its own
 * action sequence holds it, fades it and removes it. It registers no input listeners, and each
 * call adds a new toast without looking for an earlier one.
 */
#include "host/desktop_toast.h"

#include "engine/action/action_fade.h"
#include "engine/action/action_instant.h"
#include "engine/action/action_interval.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "host/desktop_overlay.h"

namespace {
const engine::Color4B kBackground{20, 20, 28, 220};
const engine::Color3B kText{245, 245, 250};
}  // namespace

DesktopToast* DesktopToast::create(const std::string& message)
{
    auto* toast = new DesktopToast();
    if (toast->initWithMessage(message)) {
        toast->autorelease();
        return toast;
    }
    delete toast;
    return nullptr;
}

bool DesktopToast::showOverRunningScene(const std::string& message)
{
    auto* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return false;
    auto* toast = create(message);
    if (!toast) return false;
    scene->addChild(toast, kZOrder);
    return true;
}

bool DesktopToast::initWithMessage(const std::string& message)
{
    const engine::Size size = engine::Director::getInstance()->getVisibleSize();
    if (!initWithColor(kBackground, size.width * 0.9f, size.height * 0.08f)) return false;
    setName(kName);
    message_ = message;
    setPosition(size.width * 0.05f, size.height * 0.06f);
    const engine::Size box = getContentSize();
    // The width limit shrinks a long saved path to fit inside the box.
    addDesktopText(this, message, size.height * 0.018f, {box.width / 2.f, box.height / 2.f}, kText,
                   box.width * 0.94f);
    // Lets the fade reach the text, which is a child node.
    setCascadeOpacityEnabled(true);
    // With kSeconds at 2.5 the toast stays 2 seconds and fades for 0.5. Removal comes last, and
    // the null pointer ends the argument list.
    runAction(engine::Sequence::create(engine::DelayTime::create(kSeconds - 0.5f),
                                       engine::FadeOut::create(0.5f), engine::RemoveSelf::create(), nullptr));
    return true;
}
