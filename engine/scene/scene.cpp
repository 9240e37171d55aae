/*
 * Builds autoreleased scenes through create functions that delete the object and return null when
 * its init fails; both routes end in initWithSize.
 */
#include "engine/scene/scene.h"

#include "engine/scene/director.h"

namespace engine {

Scene* Scene::create()
{
    Scene* scene = new Scene();
    if (scene->init()) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

Scene* Scene::createWithSize(const Size& size)
{
    Scene* scene = new Scene();
    if (scene->initWithSize(size)) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

bool Scene::init()
{
    // The window size is read once, when init runs.
    return initWithSize(Director::getInstance()->getWinSize());
}

bool Scene::initWithSize(const Size& size)
{
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(size);
    return true;
}

}  // namespace engine
