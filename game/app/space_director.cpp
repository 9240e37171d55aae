/*
 * Measures the screen and turns it into a device class from 1 to 3, from which the scales, folders
 * and file paths are worked out. The frame size in pixels decides the class, while the splash box
 * comes from the engine's visible size, read once in the constructor. The font and physics factors
 * also read the content scale currently set on the engine's director, so that has to be set before
 * they are asked for. The same object owns the cache of skeleton data, filled by preloading and
 * consulted before any skeleton file is read.
 */
#include "game/app/space_director.h"

#include "engine/action/actions.h"
#include "engine/io/file_utils.h"
#include "engine/platform/gl_view.h"
#include "engine/scene/director.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "engine/skeleton/atlas.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/skeleton/skeleton_binary.h"
#include "engine/skeleton/skeleton_data.h"
#include "engine/skeleton/skeleton_json.h"

namespace {

std::shared_ptr<SpaceDirector>& instanceSlot()
{
    // Created on first use. Returning a reference lets getInstance() fill, and destroyInstance()
    // clear, the same pointer.
    static std::shared_ptr<SpaceDirector> instance;
    return instance;
}

// A resource name as the engine finds it; the name itself when no file has it, so
// whoever opens it next can say which file is missing.
std::string resolve(const std::string& name)
{
    const std::string full = engine::FileUtils::getInstance().fullPathForFilename(name);
    return full.empty() ? name : full;
}

constexpr float kFlashOpacity = 100.f;
constexpr int kFlashZOrder = 101;

}  // namespace

// Callers get a shared pointer, so one that is still held keeps the old profile and its cache
// alive after destroyInstance().
std::shared_ptr<SpaceDirector> SpaceDirector::getInstance()
{
    std::shared_ptr<SpaceDirector>& instance = instanceSlot();
    if (!instance) instance.reset(new SpaceDirector());
    return instance;
}

void SpaceDirector::destroyInstance()
{
    instanceSlot().reset();
}

SpaceDirector::~SpaceDirector() = default;

SpaceDirector::SpaceDirector()
{
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const float height = 1.77f * visible.width;
    // Whichever side is short limits the box. A visible area of 1536 x 2048 would need a height of
    // 2718.72, so the box becomes 1152 x 2048; at 1080 x 1920 the width decides and the box is
    // 1080 x 1911.6.
    if (height > visible.height) {
        fhdAspectSize = engine::Size(0.5625f * visible.height, visible.height);
    } else {
        fhdAspectSize = engine::Size(visible.width, height);
    }
}

engine::Size SpaceDirector::getDeviceSize()
{
    // A zero size means not measured yet. Without a view it stays zero and the next call asks
    // again; until then getDeviceSizeType() answers 1, since a side of 0 is within the first
    // limit.
    if (deviceSize.width == 0.f && deviceSize.height == 0.f) {
        if (engine::GLView* view = engine::Director::getInstance()->getOpenGLView()) {
            deviceSize = view->getFrameSize();
        }
    }
    return deviceSize;
}

int SpaceDirector::getDeviceSizeType()
{
    const engine::Size size = getDeviceSize();
    // The height check comes first to avoid dividing by zero. A frame of 1920 x 1080 is landscape,
    // so its side is 1080 and its class 3.
    const bool landscape = size.height > 0.f && size.width / size.height > 1.f;
    const float side = landscape ? size.height : size.width;
    if (side <= 320.f) return 1;
    if (side <= 768.f) return 2;
    return 3;
}

std::vector<std::string> SpaceDirector::getResourceSearchPaths()
{
    switch (getDeviceSizeType()) {
        case 1:
            return {"SD"};
        case 2:
            return {"HD"};
        case 3:
            return {"HDR"};
        default:
            return {};
    }
}

float SpaceDirector::getContentScaleFactor()
{
    // The class comes from the shorter side, but the scale divides by the frame's width in either
    // orientation. A portrait frame 640 wide is class 2 and gives 768 / (0.8 * 640) = 1.5. An
    // unmeasured frame gives 1.
    const float width = getDeviceSize().width;
    if (width <= 0.f) return 1.f;
    switch (getDeviceSizeType()) {
        case 1:
            return 320.f / (0.8f * width);
        case 2:
            return 768.f / (0.8f * width);
        case 3:
            return 1536.f / width;
        default:
            return 1.f;
    }
}

float SpaceDirector::getFontScaleFactor()
{
    switch (getDeviceSizeType()) {
        case 1:
            return 0.565f;
        case 2:
            return 1.125f;
        case 3:
            return 2.25f;
        default:
            return 1.f;
    }
}

float SpaceDirector::getScaledFontSize(float size)
{
    // Dividing by the engine's content scale offsets the scaling it applies itself: size 40 in
    // class 3 with a content scale of 1.5 becomes 40 * 2.25 / 1.5 = 60.
    return size * getFontScaleFactor() / engine::Director::getInstance()->getContentScaleFactor();
}

float SpaceDirector::getPhysicsParserPtmFactor()
{
    const float contentScale = engine::Director::getInstance()->getContentScaleFactor();
    switch (getDeviceSizeType()) {
        case 1:
            return 4.f * contentScale;
        case 2:
            return 2.f * contentScale;
        default:
            return contentScale;
    }
}

std::string SpaceDirector::atlasScaleFolder(bool fullScale)
{
    switch (getDeviceSizeType()) {
        case 1:
            return "0.25";
        case 2:
            return "0.5";
        case 3:
            return fullScale ? "1" : "0.5";
        default:
            return std::string();
    }
}

std::string SpaceDirector::get_full_skeleton_path(const std::string& folder, const std::string& name,
                                                  bool compact)
{
    // No separator is added between folder and name, so a folder that is not empty must end in
    // "/".
    return resolve(folder + name + (compact ? ".skel" : ".json"));
}

std::string SpaceDirector::get_full_atlas_path(const std::string& folder, const std::string& name,
                                               bool fullScale)
{
    const std::string scaleFolder = atlasScaleFolder(fullScale);
    const std::string subfolder = scaleFolder.empty() ? std::string() : scaleFolder + "/";
    return resolve(folder + subfolder + name + ".atlas");
}

void SpaceDirector::preload_spine_json_data(const std::string& folder, const std::string& name, bool compact,
                                            bool fullScale)
{
    // Checked before any path is built, so preloading a cached name again reads no files, even
    // with another folder or scale.
    if (skeletonCache.count(name) > 0) return;
    const std::string skeletonPath = get_full_skeleton_path(folder, name, compact);
    const std::shared_ptr<engine::Atlas> atlas =
        engine::Atlas::createFromFile(get_full_atlas_path(folder, name, fullScale));
    std::unique_ptr<engine::SkeletonData> data =
        compact ? engine::SkeletonBinary(atlas, 1.f).readSkeletonDataFile(skeletonPath)
                : engine::SkeletonJson(atlas, 1.f).readSkeletonDataFile(skeletonPath);
    if (data) skeletonCache.emplace(name, std::move(data));
}

engine::SkeletonAnimation* SpaceDirector::get_spine_skeleton_animation(const std::string& folder,
                                                                       const std::string& name, bool compact,
                                                                       bool fullScale)
{
    // A cache hit is decided by name alone; folder, compact and fullScale then have no effect.
    if (const engine::SkeletonData* data = get_spine_data_from_cache(name)) {
        return engine::SkeletonAnimation::createWithData(data);
    }
    const std::string skeletonPath = get_full_skeleton_path(folder, name, compact);
    const std::string atlasPath = get_full_atlas_path(folder, name, fullScale);
    return compact ? engine::SkeletonAnimation::createWithBinaryFile(skeletonPath, atlasPath, 1.f)
                   : engine::SkeletonAnimation::createWithJsonFile(skeletonPath, atlasPath, 1.f);
}

const engine::SkeletonData* SpaceDirector::get_spine_data_from_cache(const std::string& name) const
{
    const auto it = skeletonCache.find(name);
    // The cache keeps ownership. The pointer stays valid while this SpaceDirector lives, and
    // adding further names to the map does not move the data.
    return it == skeletonCache.end() ? nullptr : it->second.get();
}

void SpaceDirector::flashScreen(const std::function<void()>& callback)
{
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) {
        // Nothing to flash over; whatever waits for the flash still goes ahead.
        if (callback) callback();
        return;
    }
    const engine::Size size = scene->getContentSize();
    engine::LayerColor* flash = engine::LayerColor::create(engine::Color4B::WHITE, size.width, size.height);
    flash->setIgnoreAnchorPointForPosition(false);
    flash->setAnchorPoint(engine::Vec2::ANCHOR_BOTTOM_LEFT);
    flash->setPosition(engine::Vec2::ZERO);
    flash->setOpacity(static_cast<std::uint8_t>(kFlashOpacity));
    scene->addChild(flash, kFlashZOrder);
    // The callback comes after 0.02 + 0.1 + 0.4 = 0.52 seconds, just before the flash is removed,
    // so the flash is still in the scene when it runs. The lambda copies the callback because the
    // caller's reference may be gone by then.
    flash->runAction(engine::Sequence::create(engine::FadeIn::create(0.02f), engine::DelayTime::create(0.1f),
                                              engine::FadeOut::create(0.4f),
                                              engine::CallFunc::create([callback] {
                                                  if (callback) callback();
                                              }),
                                              engine::RemoveSelf::create(true), nullptr));
}
