#pragma once

#include <vector>

#include "engine/skeleton/skeleton_data.h"

namespace engine {

// Writes skeleton data in the compact form `SkeletonBinary` reads. Data read at scale 1
// reads back equal.
class SkeletonBinaryWriter {
public:
    static std::vector<unsigned char> write(const SkeletonData& data);
};

}  // namespace engine
