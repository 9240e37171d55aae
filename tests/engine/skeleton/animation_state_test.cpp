/*
 * Runs an AnimationState frame by frame against the boxes fixture and checks which entry is
 * current, on which frame it completes and where the root bone ends up. A test sets or queues
 * entries and then calls step, which advances the state and poses the skeleton once a frame. The
 * fixture's complete listener records a completion as name@frame, so the expected strings pin
 * exact frames of 1/60 s. The later tests call back into the state from the listener, or pass
 * unknown names and track numbers out of range.
 */
#include "engine/skeleton/animation_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/director.h"
#include "engine/skeleton/skeleton.h"
#include "tests/engine/skeleton/skeleton_test_support.h"
#include "tests/support/log_capture.h"

namespace {

using engine::AnimationState;
using engine::Director;
using engine::Skeleton;
using engine::TrackEntry;

// The fixture's animations: "short" 0.5 s (root x 0 -> 30), "lift" 1 s (root y 0 -> 40),
// "move" 1 s.
class AnimationStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The skeleton and the state are both built from *data, so the check ends SetUp before a
        // null pointer could be dereferenced.
        data = prismo::test::loadBoxes();
        ASSERT_TRUE(data);
        skeleton = std::make_unique<Skeleton>(*data);
        state = std::make_unique<AnimationState>(*data);
        state->setCompleteListener([this](const TrackEntry& e) {
            completions.push_back(e.getAnimationName() + "@" + std::to_string(frame));
        });
    }

    // Frames of the fixed step; the skeleton is posed after each.
    void step(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            // Raised before the update, so that a listener called during this frame sees the
            // frame's own number, counted from 1.
            ++frame;
            state->update(Director::kFixedStep);
            state->apply(*skeleton);
        }
    }
    float rootX() { return skeleton->findBone("root")->x; }
    float rootY() { return skeleton->findBone("root")->y; }
    std::string current(int track = 0)
    {
        const TrackEntry* e = state->getCurrent(track);
        return e ? e->getAnimationName() : "";
    }

    // Declared first and so destroyed last: the state and the skeleton go before the data they
    // were built from.
    std::unique_ptr<engine::SkeletonData> data;
    std::unique_ptr<Skeleton> skeleton;
    std::unique_ptr<AnimationState> state;
    std::vector<std::string> completions;
    // Frames stepped so far; a test may put it back to 0 to count from a new entry.
    int frame = 0;
};

TEST_F(AnimationStateTest, CompletesOnTheFrameItsDurationIsReached)
{
    // 0.5 s is 30 frames of 1/60 s; summed floats land a hair off 0.5 either way.
    ASSERT_TRUE(state->setAnimation(0, "short", false));
    // 29 frames are 0.483 s, just short of the end.
    step(29);
    EXPECT_TRUE(completions.empty());
    step(1);
    EXPECT_EQ(completions, std::vector<std::string>{"short@30"});
    EXPECT_FLOAT_EQ(rootX(), 30.f);
    // A single play completes once and holds its last pose.
    step(60);
    EXPECT_EQ(completions.size(), 1u);
    EXPECT_FLOAT_EQ(rootX(), 30.f);
    EXPECT_EQ(current(), "short");
}

TEST_F(AnimationStateTest, LoopingCompletesOncePerLoop)
{
    state->setAnimation(0, "short", true);
    // 90 frames are 1.5 s, three loops of 0.5 s.
    step(90);
    EXPECT_EQ(completions, (std::vector<std::string>{"short@30", "short@60", "short@90"}));
    // 15 frames into the fourth loop is half of it, so x is half of 30.
    step(15);
    EXPECT_NEAR(rootX(), 15.f, 1e-3f);
}

TEST_F(AnimationStateTest, AddedEntryFollowsTheCurrentOneAfterItsDelay)
{
    state->setAnimation(0, "short", false);
    // The delay counts from the end of "short": 30 frames, then 0.25 s or 15 frames more, puts the
    // change on frame 45.
    state->addAnimation(0, "lift", true, 0.25f);
    step(30);
    EXPECT_EQ(current(), "short");
    // "short" holds its end pose during the delay.
    step(14);
    EXPECT_EQ(current(), "short");
    EXPECT_FLOAT_EQ(rootX(), 30.f);
    step(1);
    EXPECT_EQ(current(), "lift");
    // The track starts from the setup pose: "lift" does not key x.
    EXPECT_FLOAT_EQ(rootX(), 0.f);
    // "lift" became current on frame 45 and lasts 60 frames, so its first loop ends on frame 105.
    step(60);
    EXPECT_EQ(completions, (std::vector<std::string>{"short@30", "lift@105"}));
}

TEST_F(AnimationStateTest, AddedEntryAfterALoopWaitsForTheLoopToEnd)
{
    state->setAnimation(0, "short", true);
    step(10);
    // Queued 10 frames into a loop of 30. Even with no delay the entry waits for the other 20,
    // which the steps of 19 and 1 pin to the frame.
    state->addAnimation(0, "lift", false, 0.f);
    step(19);
    EXPECT_EQ(current(), "short");
    step(1);
    EXPECT_EQ(current(), "lift");
    EXPECT_EQ(completions, std::vector<std::string>{"short@30"});
}

TEST_F(AnimationStateTest, AddingToAnEmptyTrackWaitsForTheDelay)
{
    // With no entry to follow, the delay counts from now: 0.5 s is 30 frames, and getCurrent gives
    // null until then.
    state->addAnimation(1, "lift", false, 0.5f);
    step(29);
    EXPECT_EQ(current(1), "");
    EXPECT_FLOAT_EQ(rootY(), 0.f);
    step(1);
    EXPECT_EQ(current(1), "lift");
    // 30 frames are half of the 1 s "lift", so y is half of 40.
    step(30);
    EXPECT_NEAR(rootY(), 20.f, 1e-3f);
}

TEST_F(AnimationStateTest, SetAnimationDropsWhatWasQueued)
{
    state->setAnimation(0, "short", false);
    state->addAnimation(0, "lift", false, 0.f);
    step(10);
    state->setAnimation(0, "move", false);
    // "move" starts after frame 10 and lasts 60 frames, so it completes on 70. The frames beyond
    // that show that the queued "lift" never takes over.
    step(120);
    EXPECT_EQ(current(), "move");
    // The replaced entry never completes.
    EXPECT_EQ(completions, std::vector<std::string>{"move@70"});
}

TEST_F(AnimationStateTest, TimeScaleStretchesTheTrack)
{
    // At half speed the 0.5 s of "short" take 1 s, that is 60 frames.
    state->setTimeScale(0.5f);
    state->setAnimation(0, "short", false);
    step(59);
    EXPECT_TRUE(completions.empty());
    step(1);
    EXPECT_EQ(completions, std::vector<std::string>{"short@60"});

    // The HUD's 0.9: 0.5 s lasts 0.5 / 0.9 s, that is 33.3 frames: complete on frame 34.
    completions.clear();
    frame = 0;
    state->setTimeScale(0.9f);
    state->setAnimation(0, "short", false);
    // 33 frames advance the track by 33 x 0.9 / 60 = 0.495 s, and the 34th takes it to 0.51 s,
    // past the end.
    step(33);
    EXPECT_TRUE(completions.empty());
    step(1);
    EXPECT_EQ(completions, std::vector<std::string>{"short@34"});
}

TEST_F(AnimationStateTest, HigherTracksWinAndUnkeyedPropertiesStayInTheSetupPose)
{
    // Both key the root's translation; only "short" moves x, but "lift" keys x at 0.
    state->setAnimation(0, "short", true);
    state->setAnimation(1, "lift", true);
    // A rotation set by hand on a bone that neither animation keys: the next apply has to put it
    // back to the setup angle of 90.
    skeleton->findBone("arm")->rotation = 7.f;
    // 15 frames are 0.25 s. "lift" is a quarter through, so y = 40 / 4 = 10, and its x of 0 wins
    // over the 15 that "short" gives on the lower track.
    step(15);
    EXPECT_FLOAT_EQ(rootX(), 0.f);
    EXPECT_NEAR(rootY(), 10.f, 1e-3f);
    EXPECT_FLOAT_EQ(skeleton->findBone("arm")->rotation, 90.f);
    state->clearTrack(1);
    step(1);
    // Track 0 kept running underneath: frame 16 of 30 gives x = 16, and y is back at 0 without
    // "lift".
    EXPECT_NEAR(rootX(), 16.f, 1e-3f);
    EXPECT_FLOAT_EQ(rootY(), 0.f);
}

TEST_F(AnimationStateTest, ClearTracksKeepsThePoseUntilTheSetupPoseIsAsked)
{
    state->setAnimation(0, "short", false);
    step(15);
    state->clearTracks();
    EXPECT_EQ(state->getCurrent(0), nullptr);
    // With no entry left, apply does not touch the pose: x stays at 15, where "short" was halfway,
    // and after the reset it stays at 0.
    step(10);
    EXPECT_NEAR(rootX(), 15.f, 1e-3f);
    skeleton->setToSetupPose();
    step(10);
    EXPECT_FLOAT_EQ(rootX(), 0.f);
    EXPECT_TRUE(completions.empty());
}

TEST_F(AnimationStateTest, UnknownNameLogsOneLineAndChangesNothing)
{
    state->setAnimation(0, "short", false);
    state->addAnimation(0, "lift", false, 0.f);
    prismo::test::LogCapture log;
    EXPECT_FALSE(state->setAnimation(0, "jump", true));
    EXPECT_FALSE(state->addAnimation(0, "jump", true, 0.f));
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.count("\"jump\""), 2);
    EXPECT_EQ(current(), "short");
    // "short" ends on frame 30 and hands over to "lift", so the refused calls left the queue alone
    // as well as the current entry.
    step(30);
    EXPECT_EQ(current(), "lift");
}

// An entry set from inside the listener has to be current in the same frame. It starts from its
// beginning, so "lift" completes 60 frames after frame 30, on 90.
TEST_F(AnimationStateTest, ListenerMayStartTheNextAnimation)
{
    // The logo's pattern: a single entrance, then the calm loop from its completion.
    state->setCompleteListener([this](const TrackEntry& e) {
        completions.push_back(e.getAnimationName() + "@" + std::to_string(frame));
        if (e.getAnimationName() == "short") state->setAnimation(0, "lift", true);
    });
    state->setAnimation(0, "short", false);
    step(30);
    EXPECT_EQ(current(), "lift");
    step(60);
    EXPECT_EQ(completions, (std::vector<std::string>{"short@30", "lift@90"}));
    // The count belongs to the entry: one loop of "lift", without the earlier completion of
    // "short".
    EXPECT_EQ(state->getCurrent(0)->completions, 1);
}

}  // namespace

namespace {

TEST_F(AnimationStateTest, TracksOutsideTheRangeAreRefused)
{
    // One below the lowest track, one past the highest, and a number so large that making tracks
    // up to it would be ruinous.
    for (int track : {-1, AnimationState::kMaxTracks, 1 << 30}) {
        SCOPED_TRACE(track);
        prismo::test::LogCapture log;
        EXPECT_FALSE(state->setAnimation(track, "short", false));
        EXPECT_FALSE(state->addAnimation(track, "short", false, 0.f));
        EXPECT_EQ(log.lines().size(), 2u);
    }
    // A refused track number must not make the track list grow.
    EXPECT_EQ(state->getTrackCount(), 0u);
    EXPECT_TRUE(state->setAnimation(AnimationState::kMaxTracks - 1, "short", false));
}

TEST_F(AnimationStateTest, ListenerMayReplaceItselfWhileItRuns)
{
    int replacementCalls = 0;
    // The string lives inside the lambda. If the swap destroyed the running listener, pushing the
    // string afterwards would read freed memory.
    std::string captured = "kept alive by the copy";
    state->setCompleteListener([this, captured, &replacementCalls](const TrackEntry&) {
        state->setCompleteListener([&replacementCalls](const TrackEntry&) { ++replacementCalls; });
        // Reading the capture after the swap must still be safe.
        completions.push_back(captured);
    });
    state->setAnimation(0, "short", true);
    // 60 frames are two loops: the first reaches the original listener, the second its
    // replacement, hence one call each.
    step(60);
    EXPECT_EQ(completions, std::vector<std::string>{"kept alive by the copy"});
    EXPECT_EQ(replacementCalls, 1);
}

}  // namespace
