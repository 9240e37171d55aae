/*
 * Loads the fixture files for the skeleton tests, atlas first because the JSON reader resolves
 * pictures against it; a failed load is recorded as a test failure but still returns null, so
 * callers must check before use.
 */
#include "tests/engine/skeleton/skeleton_test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/skeleton/skeleton_json.h"

namespace prismo::test {

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::shared_ptr<engine::Atlas> loadBoxesAtlas()
{
    auto atlas = engine::Atlas::createFromFile(skeletonFixture("boxes.atlas"));
    EXPECT_NE(atlas, nullptr);
    return atlas;
}

std::unique_ptr<engine::SkeletonData> loadBoxes()
{
    engine::SkeletonJson reader(loadBoxesAtlas());
    auto data = reader.readSkeletonDataFile(skeletonFixture("boxes.json"));
    EXPECT_NE(data, nullptr) << reader.getError();
    return data;
}

}  // namespace prismo::test
