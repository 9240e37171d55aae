// Skeleton data in its compact form: any bytes are read or refused with a reason,
// never read beyond, and what is read can be posed and played.
#include <vector>

#include "engine/skeleton/skeleton_binary.h"
#include "fuzz/support/fuzz_support.h"
#include "fuzz/support/skeleton_exercise.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    prismo::fuzz::setUpOnce();
    // A copy of its own, so that a read past the end is a read past a heap block.
    const std::vector<unsigned char> bytes(data, data + size);
    for (const bool withAtlas : {true, false}) {
        engine::SkeletonBinary reader(withAtlas ? prismo::fuzz::fixtureAtlas("gameover_balls") : nullptr);
        const std::unique_ptr<engine::SkeletonData> skeleton = reader.readSkeletonData(bytes);
        prismo::fuzz::require(skeleton || !reader.getError().empty(),
                              "a skeleton was refused without a reason");
        if (skeleton) prismo::fuzz::exerciseSkeleton(*skeleton);
    }
    return 0;
}
