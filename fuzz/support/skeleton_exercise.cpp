/*
 * Supplies fixture atlases to the skeleton fuzzers and drives whatever skeleton data they managed
 * to read. Each run builds its own skeleton and animation state from the data, so nothing is
 * carried from one input to the next except the cached atlases.
 */
#include "fuzz/support/skeleton_exercise.h"

#include <array>
#include <fstream>
#include <map>

#include "engine/skeleton/animation_state.h"
#include "engine/skeleton/skeleton.h"
#include "fuzz/support/fuzz_support.h"

namespace prismo::fuzz {

std::shared_ptr<const engine::Atlas> fixtureAtlas(const std::string& name)
{
    static std::map<std::string, std::shared_ptr<const engine::Atlas>> atlases;
    // A reference into the map: a new name gets a null entry, and the assignment below fills the
    // cache itself.
    auto& atlas = atlases[name];
    if (!atlas) {
        const std::string directory = std::string(PRISMO_FUZZ_FIXTURES) + "/skeleton/";
        std::ifstream in(directory + name + ".atlas", std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string error;
        atlas = engine::Atlas::parse(text, directory, error);
        require(atlas != nullptr, "the fixture's atlas does not parse");
    }
    return atlas;
}

void exerciseSkeleton(const engine::SkeletonData& data)
{
    engine::Skeleton skeleton(data);
    skeleton.setToSetupPose();
    skeleton.updateWorldTransform();
    engine::AnimationState state(data);
    int track = 0;
    for (const auto& animation : data.animations) {
        state.setAnimation(track, animation.getName(), track % 2 == 0);
        state.addAnimation(track, animation.getName(), false, 0.1f);
        track = (track + 1) % engine::AnimationState::kMaxTracks;
        // Back at track 0 every track has one animation playing and one queued, so any further
        // animations are left out rather than replacing those.
        if (track == 0) break;
    }
    // Eight steps of 0.25 make two seconds, well past the 0.1 delay of the queued entries. World
    // transforms follow apply() so that the quads are worked out from the new pose.
    for (int frame = 0; frame < 8; ++frame) {
        state.update(0.25f);
        state.apply(skeleton);
        skeleton.updateWorldTransform();
        for (const auto& slot : skeleton.getSlots()) {
            std::array<engine::Vec2, 4> corners;
            skeleton.computeQuad(slot, corners);
        }
    }
    state.clearTracks();
}

}  // namespace prismo::fuzz
