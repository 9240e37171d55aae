// The game's own skeletons, as the build makes them: the authored JSON and the compact
// form beside the atlases in the resource folder.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/skeleton/atlas.h"
#include "engine/skeleton/skeleton.h"
#include "engine/skeleton/skeleton_binary.h"
#include "engine/skeleton/skeleton_json.h"
#include "tests/engine/skeleton/skeleton_test_support.h"

namespace {

using engine::Skeleton;
using engine::SkeletonData;

// The two outer parent_path calls climb from the fixtures folder to the one that holds assets. A
// slash at the end of PRISMO_TEST_FIXTURES would use up one of them and lead to the wrong folder.
const std::filesystem::path kSources =
    std::filesystem::path(PRISMO_TEST_FIXTURES).parent_path().parent_path() / "assets" / "spine";
const std::filesystem::path kResources = std::filesystem::path(PRISMO_TEST_RESOURCES) / "spine";

// The name serves as folder, as file stem and as the name the data itself must carry. The
// animations are those that must be present; others are not refused.
struct GameSkeleton {
    const char* name;
    std::vector<const char*> animations;
};

const GameSkeleton kSkeletons[] = {
    {"logo", {"start", "idle"}},
    {"gameover_balls", {"idle"}},
};

// Matches bones and slots by index and runs over the counts of the first skeleton only, so both
// must be made from the same data.
void expectSamePose(const Skeleton& a, const Skeleton& b)
{
    for (std::size_t i = 0; i < a.getBones().size(); ++i) {
        const engine::Bone &p = a.getBones()[i], &q = b.getBones()[i];
        SCOPED_TRACE(p.data->name);
        EXPECT_NEAR(p.x, q.x, 1e-3f);
        EXPECT_NEAR(p.y, q.y, 1e-3f);
        // Angles a whole turn apart are the same pose: remainder turns a difference of 360 into 0
        // and one of 359 into -1.
        EXPECT_NEAR(std::remainder(p.rotation - q.rotation, 360.f), 0.f, 1e-3f);
        EXPECT_NEAR(p.scaleX, q.scaleX, 1e-4f);
        EXPECT_NEAR(p.scaleY, q.scaleY, 1e-4f);
    }
    for (std::size_t i = 0; i < a.getSlots().size(); ++i) {
        const engine::Slot &p = a.getSlots()[i], &q = b.getSlots()[i];
        SCOPED_TRACE(p.data->name);
        // Compares pointers, which works because both skeletons take their attachments from the
        // same data.
        EXPECT_EQ(p.attachment, q.attachment);
        EXPECT_NEAR(p.color.a, q.color.a, 1e-4f);
        EXPECT_NEAR(p.color.r, q.color.r, 1e-4f);
    }
}

TEST(GameSkeletonsTest, JsonAndCompactFormsReadEqualWithEveryAtlas)
{
    for (const GameSkeleton& s : kSkeletons) {
        // The scales are folder names. Each holds its own atlas, while the JSON and the compact
        // file are shared by all three.
        for (const char* scale : {"1", "0.5", "0.25"}) {
            SCOPED_TRACE(std::string(s.name) + " at " + scale);
            const auto atlasPath = kResources / s.name / scale / (std::string(s.name) + ".atlas");
            auto atlas = engine::Atlas::createFromFile(atlasPath.string());
            ASSERT_TRUE(atlas) << atlasPath;

            engine::SkeletonJson json(atlas);
            auto fromJson = json.readSkeletonData(
                prismo::test::readFile(kSources / s.name / (std::string(s.name) + ".json")));
            ASSERT_TRUE(fromJson) << json.getError();
            engine::SkeletonBinary binary(atlas);
            auto fromCompact =
                binary.readSkeletonDataFile((kResources / s.name / (std::string(s.name) + ".skel")).string());
            ASSERT_TRUE(fromCompact) << binary.getError();
            // The compact file must say the same as the authored JSON, so one built from an
            // earlier JSON fails here.
            EXPECT_EQ(*fromCompact, *fromJson);
            EXPECT_EQ(fromCompact->name, s.name);
            // Each attachment must have found its picture in the atlas of this scale; one left out
            // of a single atlas would show up as a null region.
            for (const auto& slot : fromCompact->slots)
                for (const auto& attachment : slot.attachments) EXPECT_NE(attachment.region, nullptr);
            for (const char* animation : s.animations)
                EXPECT_NE(fromCompact->findAnimation(animation), nullptr);
        }
    }
}

TEST(GameSkeletonsTest, LogoEntranceEndsInTheIdlePoseAndIdleLoopsSmoothly)
{
    // Read without an atlas: bones, slots and keys are enough for poses and durations.
    engine::SkeletonJson json(nullptr);
    auto logo = json.readSkeletonData(prismo::test::readFile(kSources / "logo" / "logo.json"));
    ASSERT_TRUE(logo) << json.getError();
    const engine::Animation* start = logo->findAnimation("start");
    const engine::Animation* idle = logo->findAnimation("idle");
    ASSERT_TRUE(start && idle);
    // Accepts 1.25 to 1.75 s, which leaves room to retime the entrance a little.
    EXPECT_NEAR(start->getDuration(), 1.5f, 0.25f);
    EXPECT_GE(idle->getDuration(), 2.f);
    EXPECT_LE(idle->getDuration(), 4.f);

    // Four skeletons over one set of data, so the poses can be compared side by side; "setup" is
    // never animated and is the reference.
    Skeleton setup(*logo), ended(*logo), idleFirst(*logo), idleLast(*logo);
    start->apply(ended, start->getDuration(), false);
    idle->apply(idleFirst, 0.f, true);
    // A looping time equal to the duration may wrap to 0, which would compare the first pose with
    // itself. The last pose is therefore taken 0.0001 s earlier, and the small change over that
    // time has to stay within the tolerances of expectSamePose.
    idle->apply(idleLast, idle->getDuration() - 1e-4f, true);
    {
        SCOPED_TRACE("the entrance ends in the setup pose");
        expectSamePose(ended, setup);
    }
    {
        SCOPED_TRACE("idle starts where the entrance ended");
        expectSamePose(idleFirst, ended);
    }
    {
        SCOPED_TRACE("idle ends where it starts");
        expectSamePose(idleLast, idleFirst);
    }
    // The entrance starts with nothing visible.
    Skeleton first(*logo);
    start->apply(first, 0.f, false);
    for (const auto& slot : first.getSlots()) EXPECT_EQ(slot.color.a, 0.f) << slot.data->name;
}

TEST(GameSkeletonsTest, GameOverBallsIdleLoopsSmoothlyInTheLevelColours)
{
    engine::SkeletonJson json(nullptr);
    auto balls =
        json.readSkeletonData(prismo::test::readFile(kSources / "gameover_balls" / "gameover_balls.json"));
    ASSERT_TRUE(balls) << json.getError();
    const engine::Animation* idle = balls->findAnimation("idle");
    ASSERT_NE(idle, nullptr);
    Skeleton first(*balls), last(*balls);
    idle->apply(first, 0.f, true);
    // Taken just before the end for the same reason as with the logo.
    idle->apply(last, idle->getDuration() - 1e-4f, true);
    expectSamePose(last, first);

    // In the order of the levels, which count from 1, hence the index level - 1 below.
    const engine::Color4B levels[] = {{254, 221, 50, 255}, {145, 229, 56, 255}, {56, 209, 174, 255},
                                      {43, 149, 244, 255}, {133, 78, 251, 255}, {250, 48, 88, 255}};
    for (int level = 1; level <= 6; ++level) {
        const int slot = balls->findSlot("ball_" + std::to_string(level));
        // findSlot gives a negative index for an unknown name. The check must come before the cast
        // to size_t, which would turn -1 into a huge index.
        ASSERT_GE(slot, 0);
        // Reads the setup colour from the data, so the idle animation has no part in this check.
        EXPECT_EQ(balls->slots[static_cast<std::size_t>(slot)].color, levels[level - 1]) << level;
    }
}

}  // namespace
