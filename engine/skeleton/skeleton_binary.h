#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/skeleton/skeleton_data.h"

namespace engine {

class Atlas;

// Reads the compact form of skeleton data that `SkeletonBinaryWriter` writes: the same
// content as the JSON form, without names looked up at load time or numbers parsed from
// text. Little-endian throughout; counts and indices as unsigned LEB128, reals as 32-bit
// IEEE floats, colours as four bytes, strings as a length and UTF-8 bytes.
class SkeletonBinary {
public:
    static constexpr char kMagic[4] = {'P', 'S', 'K', 'B'};
    static constexpr std::uint8_t kVersion = 1;

    // `atlas` may be null: the data then has bounds but draws nothing.
    explicit SkeletonBinary(std::shared_ptr<const Atlas> atlas, float scale = 1.f);

    // Null (and `getError()` says why) for bytes that are no skeleton of this version.
    std::unique_ptr<SkeletonData> readSkeletonData(const unsigned char* bytes, std::size_t size);
    std::unique_ptr<SkeletonData> readSkeletonData(const std::vector<unsigned char>& bytes)
    {
        return readSkeletonData(bytes.data(), bytes.size());
    }
    // Reads a resource; a failure logs one line naming the file.
    std::unique_ptr<SkeletonData> readSkeletonDataFile(const std::string& path);

    const std::string& getError() const { return error_; }

private:
    std::shared_ptr<const Atlas> atlas_;
    float scale_;
    std::string error_;
};

}  // namespace engine
