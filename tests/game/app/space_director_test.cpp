/*
 * Checks how the frame size selects a screen class with its folder and scales, how skeleton and
 * atlas paths are built, resolved and cached, and how the white flash runs and ends. SpaceDirector
 * is a singleton that keeps the first size it measures, so deviceWithFrame() installs a view and
 * then starts a new instance. Path look-ups also depend on the root and search paths held by
 * FileUtils, so the tests on real files set those before asking.
 */
#include "game/app/space_director.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/io/file_utils.h"
#include "engine/platform/gl_view.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/skeleton/skeleton_data.h"
#include "tests/support/director_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

using engine::Size;

// Drops both singletons before and after each test, so that no measured size, cached skeleton or
// search path passes from one test to the next.
class SpaceDirectorTest : public prismo::test::DirectorFixture {
protected:
    void SetUp() override
    {
        DirectorFixture::SetUp();
        engine::FileUtils::destroyInstance();
        SpaceDirector::destroyInstance();
    }
    void TearDown() override
    {
        SpaceDirector::destroyInstance();
        engine::FileUtils::destroyInstance();
        DirectorFixture::TearDown();
    }

    // A device with this frame, measured afresh, with the content scale the start-up sets.
    std::shared_ptr<SpaceDirector> deviceWithFrame(const Size& frame)
    {
        // The view has to be in place before the new profile is asked for its scale, because the
        // size it finds first is the one it keeps.
        director()->setOpenGLView(engine::GLView::createHeadless(frame));
        SpaceDirector::destroyInstance();
        auto profile = SpaceDirector::getInstance();
        director()->setContentScaleFactor(profile->getContentScaleFactor());
        return profile;
    }
};

struct ScreenCase {
    const char* name;
    Size frame;
    // Classes 1, 2 and 3 go with the folders SD, HD and HDR.
    int type;
    const char* folder;
    // The two smaller classes divide their base width by 0.8 of the frame's width, the large one
    // by the whole width. A 768 wide frame gives 768 / 614.4 = 1.25, a 1536 wide one gives 1536 /
    // 1536 = 1.
    float contentScale;
    float fontScale;
    float ptmMultiple;  // of the engine's content scale
    // Frames close to 9:16 keep their width and take 1.77 times it as height: 1080 gives 1911.6.
    // The squarer and the landscape ones keep their height and take 9/16 of it as width: 480 gives
    // 270.
    Size fhd;
};

// The pairs 320 and 321, 768 and 769 hold each limit from both sides: the limit itself still
// belongs to the smaller class.
TEST_F(SpaceDirectorTest, ClassifiesTheScreenByItsShorterSideWithInclusiveLimits)
{
    const ScreenCase cases[] = {
        {"320 wide is the small class", {320, 480}, 1, "SD", 320.f / (0.8f * 320.f), 0.565f, 4.f, {270, 480}},
        {"321 wide is the middle class",
         {321, 570},
         2,
         "HD",
         768.f / (0.8f * 321.f),
         1.125f,
         2.f,
         {321, 568.17f}},
        {"768 wide is still the middle class",
         {768, 1024},
         2,
         "HD",
         768.f / (0.8f * 768.f),
         1.125f,
         2.f,
         {576, 1024}},
        {"769 wide is the large class", {769, 1366}, 3, "HDR", 1536.f / 769.f, 2.25f, 1.f, {769, 1361.13f}},
        // A landscape frame is measured by its height; the content scale still uses the width.
        {"landscape 480x320", {480, 320}, 1, "SD", 320.f / (0.8f * 480.f), 0.565f, 4.f, {180, 320}},
        {"landscape 1024x768", {1024, 768}, 2, "HD", 768.f / (0.8f * 1024.f), 1.125f, 2.f, {432, 768}},
        {"landscape 1366x769", {1366, 769}, 3, "HDR", 1536.f / 1366.f, 2.25f, 1.f, {432.5625f, 769}},
        {"a square frame counts as portrait", {800, 800}, 3, "HDR", 1536.f / 800.f, 2.25f, 1.f, {450, 800}},
        {"full HD phone", {1080, 1920}, 3, "HDR", 1536.f / 1080.f, 2.25f, 1.f, {1080, 1911.6f}},
        {"tablet", {1536, 2048}, 3, "HDR", 1.f, 2.25f, 1.f, {1152, 2048}},
    };
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto profile = deviceWithFrame(c.frame);
        EXPECT_EQ(profile->getDeviceSize(), c.frame);
        EXPECT_EQ(profile->getDeviceSizeType(), c.type);
        EXPECT_EQ(profile->getResourceSearchPaths(), std::vector<std::string>{c.folder});
        EXPECT_FLOAT_EQ(profile->getContentScaleFactor(), c.contentScale);
        EXPECT_FLOAT_EQ(profile->getFontScaleFactor(), c.fontScale);
        // The font factor is divided by the content scale. For 320 by 480 that is 40 * 0.565 /
        // 1.25 = 18.08, for 768 by 1024 it is 40 * 1.125 / 1.25 = 36.
        EXPECT_FLOAT_EQ(profile->getScaledFontSize(40.f), 40.f * c.fontScale / c.contentScale);
        EXPECT_FLOAT_EQ(profile->getPhysicsParserPtmFactor(), c.ptmMultiple * c.contentScale);
        // The expected sizes are rounded decimals, so they are compared with a margin instead of
        // as exact floats.
        EXPECT_NEAR(profile->getFHDAspectSize().width, c.fhd.width, 0.01f);
        EXPECT_NEAR(profile->getFHDAspectSize().height, c.fhd.height, 0.01f);
    }
}

TEST_F(SpaceDirectorTest, KeepsTheDeviceSizeOfTheFirstRequest)
{
    auto profile = deviceWithFrame(Size(1080, 1920));
    // Only the view changes here; the profile is not destroyed. Measured again, a 320 wide frame
    // would give class 1 instead of 3.
    director()->setOpenGLView(engine::GLView::createHeadless(Size(320, 480)));
    EXPECT_EQ(profile->getDeviceSize(), Size(1080, 1920));
    EXPECT_EQ(profile->getDeviceSizeType(), 3);
}

struct PathCase {
    Size frame;
    bool flag;  // compact for skeletons, full scale for atlases
    const char* skeleton;
    const char* atlas;
};

// The flag alone decides between .skel and .json, whatever the class. The atlas folder follows the
// class, 0.25 for the small and 0.5 for the middle one, and only in the large class does the flag
// matter: 1 when set, 0.5 when not.
TEST_F(SpaceDirectorTest, BuildsSkeletonAndAtlasPathsForEachClass)
{
    const PathCase cases[] = {
        {{320, 480}, true, "spine/logo/logo.skel", "spine/logo/0.25/logo.atlas"},
        {{320, 480}, false, "spine/logo/logo.json", "spine/logo/0.25/logo.atlas"},
        {{640, 1136}, true, "spine/logo/logo.skel", "spine/logo/0.5/logo.atlas"},
        {{640, 1136}, false, "spine/logo/logo.json", "spine/logo/0.5/logo.atlas"},
        {{1080, 1920}, true, "spine/logo/logo.skel", "spine/logo/1/logo.atlas"},
        {{1080, 1920}, false, "spine/logo/logo.json", "spine/logo/0.5/logo.atlas"},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(std::string(c.skeleton) + " / " + c.atlas);
        auto profile = deviceWithFrame(c.frame);
        // Nothing on disk: the names come back as built.
        EXPECT_EQ(profile->get_full_skeleton_path("spine/logo/", "logo", c.flag), c.skeleton);
        EXPECT_EQ(profile->get_full_atlas_path("spine/logo/", "logo", c.flag), c.atlas);
    }
}

TEST_F(SpaceDirectorTest, ResolvesPathsThroughTheResourceSearchPaths)
{
    prismo::test::TempDir root;
    std::filesystem::create_directories(root.path() / "HDR/spine/logo/1");
    std::filesystem::create_directories(root.path() / "spine/logo");
    // Only the paths are asked for and nothing is parsed, so one character is enough content.
    std::ofstream(root.path() / "spine/logo/logo.skel") << "x";
    std::ofstream(root.path() / "HDR/spine/logo/1/logo.atlas") << "x";
    engine::FileUtils& files = engine::FileUtils::getInstance();
    files.setResourceRoot(root.str());

    auto profile = deviceWithFrame(Size(1080, 1920));
    files.setSearchPaths(profile->getResourceSearchPaths());
    // The skeleton lies directly under the root and not in HDR, the only search path set, and must
    // still be found. The atlas exists only inside HDR.
    EXPECT_EQ(profile->get_full_skeleton_path("spine/logo/", "logo", true),
              root.str() + "spine/logo/logo.skel");
    EXPECT_EQ(profile->get_full_atlas_path("spine/logo/", "logo", true),
              root.str() + "HDR/spine/logo/1/logo.atlas");
}

// Writes a one-bone skeleton named `skeletonName` as folder/logo.json, with its atlas.
void writeSkeleton(const std::filesystem::path& folder, const std::string& skeletonName)
{
    // The 0.5 folder is where the atlas is looked for with a 640 wide frame and the flag off, as
    // the callers use it. Creating it also creates the folder above it.
    std::filesystem::create_directories(folder / "0.5");
    // The name inside the data differs from the file name, which lets a test tell which folder a
    // skeleton was read from. Each stream is a temporary that closes at the end of its statement,
    // so the files are complete before anything reads them.
    std::ofstream(folder / "logo.json")
        << R"({"skeleton": {"name": ")" << skeletonName
        << R"("}, "bones": [{"name": "root"}], "slots": [], "animations": {}})";
    std::ofstream(folder / "0.5" / "logo.atlas") << "logo.png\nsize: 4, 4\nP\n  xy: 0, 0\n  size: 4, 4\n";
}

TEST_F(SpaceDirectorTest, CachesSkeletonsByNameAndBuildsNodesOnTheCachedData)
{
    prismo::test::TempDir root;
    writeSkeleton(root.path() / "spine/first", "first");
    writeSkeleton(root.path() / "spine/second", "second");
    engine::FileUtils::getInstance().setResourceRoot(root.str());
    auto profile = deviceWithFrame(Size(640, 1136));

    EXPECT_EQ(profile->get_spine_data_from_cache("logo"), nullptr);
    profile->preload_spine_json_data("spine/first/", "logo", false, false);
    const engine::SkeletonData* cached = profile->get_spine_data_from_cache("logo");
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(cached->name, "first");

    // The key is the name alone: another folder under the same name keeps the first data.
    profile->preload_spine_json_data("spine/second/", "logo", false, false);
    // The same pointer shows that the second preload neither replaced nor reloaded the entry.
    EXPECT_EQ(profile->get_spine_data_from_cache("logo"), cached);

    engine::SkeletonAnimation* a =
        profile->get_spine_skeleton_animation("spine/second/", "logo", false, false);
    engine::SkeletonAnimation* b =
        profile->get_spine_skeleton_animation("spine/second/", "logo", false, false);
    ASSERT_TRUE(a && b);
    // Both nodes were asked for from the second folder, yet they share the one object cached from
    // the first. Preloading therefore decides what every later node of that name shows.
    EXPECT_EQ(a->getSkeletonData(), cached);
    EXPECT_EQ(b->getSkeletonData(), cached);
}

TEST_F(SpaceDirectorTest, ASkeletonNeverPreloadedIsReadFromItsFilesEachTime)
{
    prismo::test::TempDir root;
    writeSkeleton(root.path() / "spine/other", "other");
    engine::FileUtils::getInstance().setResourceRoot(root.str());
    auto profile = deviceWithFrame(Size(640, 1136));

    engine::SkeletonAnimation* a =
        profile->get_spine_skeleton_animation("spine/other/", "logo", false, false);
    engine::SkeletonAnimation* b =
        profile->get_spine_skeleton_animation("spine/other/", "logo", false, false);
    ASSERT_TRUE(a && b && a->isLoaded() && b->isLoaded());
    EXPECT_EQ(a->getSkeletonData()->name, "other");
    // Two different objects mean two reads. Asking for a node does not fill the cache, as the
    // look-up below confirms; only preloading does.
    EXPECT_NE(a->getSkeletonData(), b->getSkeletonData());
    EXPECT_EQ(profile->get_spine_data_from_cache("logo"), nullptr);

    // A skeleton that does not read is not cached; its node draws nothing.
    prismo::test::LogCapture log;
    profile->preload_spine_json_data("spine/missing/", "gone", false, false);
    EXPECT_EQ(profile->get_spine_data_from_cache("gone"), nullptr);
    engine::SkeletonAnimation* missing =
        profile->get_spine_skeleton_animation("spine/missing/", "gone", true, false);
    // The caller gets a node even when the files are missing, so isLoaded(), not a null check,
    // tells whether there is a skeleton.
    ASSERT_NE(missing, nullptr);
    EXPECT_FALSE(missing->isLoaded());
}

TEST_F(SpaceDirectorTest, FlashesWhiteOverTheRunningSceneAndThenCallsBack)
{
    auto profile = SpaceDirector::getInstance();
    int calls = 0;
    const std::size_t before = scene()->getChildrenCount();
    // The callback holds a reference to a local counter, so the flash has to finish within this
    // test.
    profile->flashScreen([&calls] { ++calls; });
    ASSERT_EQ(scene()->getChildrenCount(), before + 1);
    // The new child is expected last in the list. The pointer is good only while the flash is in
    // the scene.
    engine::Node* flash = scene()->getChildren().back();
    EXPECT_EQ(flash->getLocalZOrder(), 101);
    EXPECT_EQ(flash->getContentSize(), scene()->getContentSize());
    EXPECT_EQ(flash->getBoundingBox().origin, engine::Vec2::ZERO);
    EXPECT_EQ(flash->getColor(), engine::Color3B::WHITE);
    EXPECT_EQ(flash->getOpacity(), 100);

    step(3);  // the fade in of 0.02 s is over
    EXPECT_EQ(flash->getOpacity(), 255);
    step(10);  // into the fade out
    EXPECT_LT(flash->getOpacity(), 255);
    // The flash has passed its peak and is fading, but the callback waits for the end of the fade
    // out.
    EXPECT_EQ(calls, 0);
    step(30);  // 0.52 s in all, with a frame to spare
    EXPECT_EQ(calls, 1);
    // The flash has been removed by now, so its pointer is not used again; the extra frames below
    // check that the callback does not come twice.
    EXPECT_EQ(scene()->getChildrenCount(), before);
    step(5);
    EXPECT_EQ(calls, 1);
}

TEST_F(SpaceDirectorTest, AFlashWithoutACallbackStillCleansUp)
{
    const std::size_t before = scene()->getChildrenCount();
    // Removing the flash must not depend on there being a callback to run.
    SpaceDirector::getInstance()->flashScreen(nullptr);
    step(40);
    EXPECT_EQ(scene()->getChildrenCount(), before);
}

}  // namespace
