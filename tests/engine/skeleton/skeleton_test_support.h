#pragma once

#include <memory>
#include <string>

#include "engine/skeleton/atlas.h"
#include "engine/skeleton/skeleton_data.h"

namespace prismo::test {

// A file of the small skeleton under tests/fixtures/skeleton/ (three bones, two slots on
// one atlas page).
inline std::string skeletonFixture(const std::string& name)
{
    return std::string(PRISMO_TEST_FIXTURES) + "/skeleton/" + name;
}

// A whole file as it is on disk; empty when it cannot be read.
std::string readFile(const std::string& path);

// That skeleton's atlas, and its data read from JSON with the atlas.
std::shared_ptr<engine::Atlas> loadBoxesAtlas();
std::unique_ptr<engine::SkeletonData> loadBoxes();

}  // namespace prismo::test
