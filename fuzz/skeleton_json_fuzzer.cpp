// Skeleton data in JSON: any text is read or refused with a reason, and what is read
// can be posed and played.
#include "engine/skeleton/skeleton_json.h"
#include "fuzz/support/fuzz_support.h"
#include "fuzz/support/skeleton_exercise.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    prismo::fuzz::setUpOnce();
    // With the fixture's atlas, so that attachments bind to its regions, and without.
    for (const bool withAtlas : {true, false}) {
        engine::SkeletonJson reader(withAtlas ? prismo::fuzz::fixtureAtlas("boxes") : nullptr, 0.5f);
        const std::unique_ptr<engine::SkeletonData> skeleton =
            reader.readSkeletonData(prismo::fuzz::text(data, size));
        prismo::fuzz::require(skeleton || !reader.getError().empty(),
                              "a skeleton was refused without a reason");
        if (skeleton) prismo::fuzz::exerciseSkeleton(*skeleton);
    }
    return 0;
}
