#pragma once

#include <memory>
#include <string>

#include "engine/skeleton/atlas.h"
#include "engine/skeleton/skeleton_data.h"

namespace prismo::fuzz {

// The atlas of a skeleton fixture (tests/fixtures/skeleton/NAME.atlas), read once.
std::shared_ptr<const engine::Atlas> fixtureAtlas(const std::string& name);

// Does with skeleton data what the game's nodes do: builds a skeleton in its setup
// pose, plays every animation on a track for a while, looping and mixed, and works
// out where each slot's picture goes. Aborts on a result no drawing can take.
void exerciseSkeleton(const engine::SkeletonData& data);

}  // namespace prismo::fuzz
