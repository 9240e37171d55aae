#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/geometry.h"

namespace engine {
class SkeletonAnimation;
class SkeletonData;
}  // namespace engine

// The screen profile of the device. The shorter side of the frame in pixels puts
// the device in one of three classes (1: up to 320, 2: up to 768, 3: above), and
// everything that depends on resolution follows from the class: the picture folder
// the engine searches, the content scale, font sizes, the shape loader's units, the
// scale folder of skeleton atlases. It also keeps the 9:16 box the splash screen is
// laid out in and draws the white flash shown before sharing.
class SpaceDirector {
public:
    static std::shared_ptr<SpaceDirector> getInstance();
    // Drops the instance so the next getInstance() measures the screen afresh.
    // Only tests use it: the game keeps one profile for the life of the process.
    static void destroyInstance();

    virtual ~SpaceDirector();
    SpaceDirector(const SpaceDirector&) = delete;
    SpaceDirector& operator=(const SpaceDirector&) = delete;

    // The frame size in pixels, asked of the engine's view once and then kept.
    engine::Size getDeviceSize();
    // 1, 2 or 3 by the shorter side of the frame (both limits inclusive).
    int getDeviceSizeType();
    // The one picture folder of the class: "SD", "HD" or "HDR".
    std::vector<std::string> getResourceSearchPaths();
    // The content scale the start-up gives the engine.
    float getContentScaleFactor();
    float getFontScaleFactor();
    // A design font size for this screen.
    float getScaledFontSize(float size);
    // How much finer the shape file's units are than the game's 32 points a metre.
    float getPhysicsParserPtmFactor();
    // The largest 9:16 box in the visible area at the time of construction.
    engine::Size getFHDAspectSize() const { return fhdAspectSize; }

    // Reads a skeleton and its atlas into the cache under `name` (the folder is not
    // part of the key). A name already cached keeps its first data; a skeleton that
    // does not read is not cached, so later requests go to its files again.
    void preload_spine_json_data(const std::string& folder, const std::string& name, bool compact,
                                 bool fullScale);
    // A new skeleton node: on the cached data when `name` was preloaded, else read
    // from its files.
    engine::SkeletonAnimation* get_spine_skeleton_animation(const std::string& folder,
                                                            const std::string& name, bool compact,
                                                            bool fullScale);
    // The cached data of `name`, or null.
    const engine::SkeletonData* get_spine_data_from_cache(const std::string& name) const;

    // folder + name + ".skel" (compact) or ".json", resolved through the resource lookup.
    std::string get_full_skeleton_path(const std::string& folder, const std::string& name, bool compact);
    // folder + scale folder + "/" + name + ".atlas", resolved the same way. Class 3
    // takes the "1" folder when `fullScale` is set and "0.5" otherwise.
    std::string get_full_atlas_path(const std::string& folder, const std::string& name, bool fullScale);

    // Plays a white flash over the running scene, then calls `callback`.
    void flashScreen(const std::function<void()>& callback);

protected:
    SpaceDirector();

private:
    // The atlas scale folder of the class; empty for none.
    std::string atlasScaleFolder(bool fullScale);

    // Read once, shared by every node built on them, kept for the life of the process.
    std::map<std::string, std::unique_ptr<engine::SkeletonData>> skeletonCache;
    engine::Size deviceSize;
    engine::Size fhdAspectSize;
};
