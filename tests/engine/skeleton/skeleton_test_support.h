#pragma once

#include <memory>
#include <string>

#include "engine/skeleton/atlas.h"
#include "engine/skeleton/skeleton_data.h"

namespace prismo::test {

// The small two-bone skeleton under tests/fixtures/skeleton/, read from JSON with its atlas.
inline std::string skeletonFixture(const std::string& name)
{
    return std::string(PRISMO_TEST_FIXTURES) + "/skeleton/" + name;
}

std::shared_ptr<engine::Atlas> loadBoxesAtlas();
std::unique_ptr<engine::SkeletonData> loadBoxes();

}  // namespace prismo::test
