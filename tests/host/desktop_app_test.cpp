/*
 * Runs the whole desktop program inside the test process, with a small probe application in place
 * of the game, and checks what comes out: exit status, report, screenshots, input events and
 * printed errors. The fixture's run() passes DesktopApp::main a factory that builds the probe,
 * calls the test's `wire` hook, and hands the probe over; the `build` hook fills the scene later,
 * when the probe launches. Tests that ask for the current frame therefore store the DesktopApp
 * pointer in `wire` and use it from scene callbacks. Hooks capture test locals by reference, which
 * works because they run before run() returns.
 */
#include "host/desktop_app.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/autorelease_pool.h"
#include "engine/base/random.h"
#include "engine/io/user_default.h"
#include "engine/platform/application.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "tests/host/input_recorder.h"
#include "tests/support/gl_fixture.h"
#include "tests/support/temp_dir.h"

using engine::Director;
using prismo::test::InputRecorder;
using Lines = std::vector<std::string>;

namespace {

// Plain rectangles in world points, each its own draw call when the blends differ.
class PlainRects : public engine::Node {
public:
    struct Rect {
        engine::Rect area;
        engine::Color4B color;
        // Rows that give only an area and a colour get this blend.
        engine::BlendFunc blend = engine::BlendFunc::ALPHA_PREMULTIPLIED;
    };
    static PlainRects* create(std::vector<Rect> rects)
    {
        auto* node = new PlainRects();
        node->rects_ = std::move(rects);
        // The pool takes over the reference from new, so callers pass the node straight to a scene
        // and never release it themselves.
        node->autorelease();
        return node;
    }
    void draw(engine::Renderer& renderer, const engine::AffineTransform& transform, std::uint32_t) override
    {
        for (const Rect& rect : rects_) {
            // `high` is computed from `low` in the same declaration, so their order must stay.
            const engine::Vec2 low = rect.area.origin,
                               high = low + engine::Vec2(rect.area.size.width, rect.area.size.height);
            engine::Quad quad;
            quad.bl.position = low;
            quad.br.position = {high.x, low.y};
            quad.tl.position = {low.x, high.y};
            quad.tr.position = high;
            // One colour on all four corners makes the rectangle flat, so any pixel inside it can
            // be compared with that colour.
            for (engine::Vertex* corner : {&quad.bl, &quad.br, &quad.tl, &quad.tr})
                corner->color = rect.color;
            // The material is built for each rectangle, since the blend may change from one to the
            // next and a change of blend is what keeps two quads out of one draw call.
            engine::Material material;
            material.program = engine::program::kColor;
            material.blend = rect.blend;
            renderer.addQuad(quad, transform, material);
        }
    }

private:
    std::vector<Rect> rects_;
};

// The game's stand-in: builds its scene with the test's hook and goes to the
// background the way every application does.
class ProbeApplication : public engine::Application {
public:
    using Build = std::function<void(engine::Scene& scene)>;
    ProbeApplication(Build build, bool launches) : build_(std::move(build)), launches_(launches) {}

    bool applicationDidFinishLaunching() override
    {
        // Returning false before a scene exists plays an application that fails to start; the run
        // is then expected to end with status 1.
        if (!launches_) return false;
        engine::Scene* scene = engine::Scene::create();
        // The hook may be empty, and calling an empty std::function throws. It runs before the
        // scene is handed to the director, so its nodes are in place from the first frame.
        if (build_) build_(*scene);
        Director::getInstance()->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override
    {
        if (onBackground) onBackground();
        // Pairs with startAnimation below: frames between the two are still counted by the run but
        // not drawn, as the script test checks with its frame totals.
        Director::getInstance()->stopAnimation();
    }
    void applicationWillEnterForeground() override
    {
        if (onForeground) onForeground();
        Director::getInstance()->startAnimation();
    }

    // Set from the `wire` hook, after construction and before launch. Either may stay empty.
    std::function<void()> onBackground, onForeground;

private:
    Build build_;
    bool launches_;
};

class DesktopAppTest : public ::testing::Test {
protected:
    // What the test itself autoreleased (the images it reads back).
    void TearDown() override { engine::AutoreleasePool::getInstance().clear(); }

    // An empty name gives the test's own directory, which the failure cases use as a path that
    // exists but is not a file.
    std::string file(const std::string& name) const { return (dir.path() / name).string(); }
    // The temporary stream is closed at the end of the statement, so the file is complete before a
    // run reads it.
    void write(const std::string& name, const std::string& text) const { std::ofstream(file(name)) << text; }

    // Runs the program with these arguments (a data directory of its own added) and
    // the probe application built by `build`.
    int run(std::vector<std::string> arguments, ProbeApplication::Build build = {},
            const std::function<void(DesktopApp&, ProbeApplication&)>& wire = {}, bool launches = true)
    {
        // Put in front so that a test can still name its own directory: the last --data-dir given
        // counts, which the failure cases rely on.
        arguments.insert(arguments.begin(), {"--data-dir", file("data")});
        return DesktopApp::main(arguments, [&](DesktopApp& app) {
            // `wire` and `launches` are captured by reference, which holds because main() returns
            // before this function does.
            app.setApplicationFactory([&, build](DesktopApp& self) {
                auto application = std::make_unique<ProbeApplication>(build, launches);
                // Called before the application is handed over, so pointers and hooks set here are
                // ready when its scene is built.
                if (wire) wire(self, *application);
                return application;
            });
        });
    }

    rapidjson::Document readReport(const std::string& name) const
    {
        std::ifstream in(file(name));
        std::stringstream text;
        text << in.rdbuf();
        rapidjson::Document report;
        report.Parse(text.str().c_str());
        // A missing report reads as empty text, which RapidJSON treats as a parse error, so it
        // fails here too. The document is still returned after a failure.
        EXPECT_FALSE(report.HasParseError()) << text.str();
        return report;
    }

    prismo::test::TempDir dir;
};

}  // namespace

TEST_F(DesktopAppTest, HeadlessRunWritesTheReport)
{
    // Outside the range drawn from below, so a `build` hook that never ran cannot match by
    // accident.
    int launchDraw = -1;
    const int status = run(
        {"--headless", "--fast", "--frames", "30", "--seed", "77", "--size", "200x400", "--report",
         file("report.json")},
        [&](engine::Scene& scene) {
            // This must stay the first draw in the hook, since it is compared with the first draw
            // after seeding again with 77.
            launchDraw = engine::random::range(0, 1'000'000);
            const engine::Color4B grey(128, 128, 128, 255);
            // The two rectangles differ only in place and blend. The blend keeps them apart, which
            // gives the 2.0 draw calls per frame expected in the report.
            scene.addChild(PlainRects::create(
                {{engine::Rect(0, 0, 10, 10), grey, engine::BlendFunc::ALPHA_PREMULTIPLIED},
                 {engine::Rect(20, 0, 10, 10), grey, engine::BlendFunc::DISABLE}}));
        },
        [](DesktopApp& app, ProbeApplication&) {
            app.setReportFields([](FrameReport& report) {
                report.setField("score", 12);
                report.setField("game_over", false);
            });
        });
    ASSERT_EQ(status, 0);
    engine::random::seed(77);
    EXPECT_EQ(launchDraw, engine::random::range(0, 1'000'000)) << "the run is seeded before the game starts";

    const rapidjson::Document report = readReport("report.json");
    ASSERT_TRUE(report.IsObject());
    EXPECT_EQ(report["frames"].GetUint64(), 30u);
    EXPECT_EQ(report["frames_drawn"].GetUint64(), 30u);
    EXPECT_DOUBLE_EQ(report["draw_calls_per_frame"].GetDouble(), 2.0);
    EXPECT_GT(report["vertices_per_frame"].GetDouble(), 0.0);
    // Times depend on the machine, so the test asks only that they are present and not negative.
    EXPECT_GE(report["frame_time_mean_ms"].GetDouble(), 0.0);
    EXPECT_GE(report["frame_time_p99_ms"].GetDouble(), 0.0);
    EXPECT_EQ(report["seed"].GetInt64(), 77);
    EXPECT_EQ(report["width"].GetInt(), 200);
    EXPECT_EQ(report["height"].GetInt(), 400);
    EXPECT_EQ(report["score"].GetInt(), 12);
    // Checks for the JSON value false, which a 0 or a string would not satisfy.
    EXPECT_TRUE(report["game_over"].IsFalse());
}

TEST_F(DesktopAppTest, ScriptEventsReachListenersOnTheFramesWritten)
{
    write("moves.txt",
          "# a 200x400 screen: the fraction (x, y) is the world point (200 x, 400 - 400 y)\n"
          "3 tap 0.5 0.25\n"
          "5 down 0.25 0.5\n"
          "6 move 0.75 0.5\n"
          "8 up 0.75 0.5\n"
          "9 key back\n"
          "10 background\n"
          "12 foreground\n"
          "14 quit\n");
    std::unique_ptr<InputRecorder> recorder;
    // Still null when the lambdas below are created. They capture the variable itself, so they see
    // the address once `wire` has stored it.
    DesktopApp* running = nullptr;
    const int status = run(
        {"--headless", "--fast", "--frames", "100", "--size", "200x400", "--script", file("moves.txt"),
         "--report", file("report.json")},
        [&](engine::Scene& scene) {
            // The recorder needs the scene, so it can be made only here. It asks for the frame
            // number through a callback, because the number changes as the run goes on.
            recorder = std::make_unique<InputRecorder>(scene, [&] { return running->getFrame(); });
        },
        [&](DesktopApp& app, ProbeApplication& application) {
            running = &app;
            // The recorder does not exist yet when these hooks are set; they first run on frames
            // 10 and 12, long after the scene was built.
            application.onBackground = [&] { recorder->note("background"); };
            application.onForeground = [&] { recorder->note("foreground"); };
            app.setCloseNotice([&] { recorder->note("close"); });
        });
    ASSERT_EQ(status, 0);
    ASSERT_TRUE(recorder);
    // The tap at (0.5, 0.25) lands on x = 200 * 0.5 = 100 and y = 400 - 400 * 0.25 = 300, and
    // begins and ends within frame 3. The key also goes down and up within one frame, while the
    // drag keeps its touch from frame 5 to frame 8.
    EXPECT_EQ(recorder->lines(), (Lines{"3 began 0 100,300", "3 ended 0 100,300", "5 began 0 50,200",
                                        "6 moved 0 150,200", "8 ended 0 150,200", "9 key 6 down",
                                        "9 key 6 up", "10 background", "12 foreground", "14 close"}));
    const rapidjson::Document report = readReport("report.json");
    EXPECT_EQ(report["frames"].GetUint64(), 14u) << "quit ends the run after its frame";
    // Of the 14 frames two are skipped: the one that goes to the background is already not drawn,
    // and the one that returns is drawn again.
    EXPECT_EQ(report["frames_drawn"].GetUint64(), 12u) << "frames 10 and 11 were in the background";
}

TEST_F(DesktopAppTest, RunEndsWhenTheGameEndsTheDirector)
{
    DesktopApp* running = nullptr;
    const int status = run(
        {"--headless", "--fast", "--frames", "100", "--report", file("report.json")},
        [&](engine::Scene& scene) {
            scene.schedule(
                [&](float) {
                    // The request comes in the middle of frame 10, well short of the limit of 100,
                    // so the count in the report shows that the director ended the run.
                    if (running->getFrame() == 10) Director::getInstance()->end();
                },
                "ender");
        },
        [&](DesktopApp& app, ProbeApplication&) { running = &app; });
    EXPECT_EQ(status, 0);
    // The frame after the end request lets the scenes exit.
    EXPECT_EQ(readReport("report.json")["frames"].GetUint64(), 11u);
}

TEST_F(DesktopAppTest, KeyValueStoreIsWrittenAtTheEndOfTheFrameThatChangedIt)
{
    DesktopApp* running = nullptr;
    // Both start at the value that fails the test, so a callback that never runs is noticed.
    bool writtenBefore = true, writtenAfter = false;
    const std::string store = file("data") + "/" + engine::UserDefault::fileName();
    const int status = run(
        {"--headless", "--fast", "--frames", "6"},
        [&](engine::Scene& scene) {
            scene.schedule(
                [&](float) {
                    if (running->getFrame() == 3) {
                        // Looked up before the value is set: the store must not exist yet, or
                        // finding it on frame 4 would prove nothing about this change.
                        writtenBefore = std::filesystem::exists(store);
                        engine::UserDefault::getInstance().setIntegerForKey("level", 4);
                    }
                    // Sampled during the next frame while the run is still going, so a store
                    // written only on exit would not pass.
                    if (running->getFrame() == 4) writtenAfter = std::filesystem::exists(store);
                },
                "writer");
        },
        [&](DesktopApp& app, ProbeApplication&) { running = &app; });
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(writtenBefore);
    EXPECT_TRUE(writtenAfter);
}

TEST_F(DesktopAppTest, FailuresStopWithAMessageAndTheirExitStatus)
{
    // The second line lacks a fraction, and the message must name it as bad.txt:2.
    write("bad.txt", "3 tap 0.5 0.5\n4 tap 0.5\n");
    write("plain-file", "not a directory");
    struct Case {
        std::vector<std::string> arguments;
        bool launches;
        // In these cases 2 stands for arguments, scripts or data directories that are refused, and
        // 1 for an application that does not start or a report that cannot be written.
        int status;
        std::string message;
    };
    // /dev/zero can be opened but has no end, so a script reader that tried to take it whole would
    // never finish; it has to be refused by its kind.
    const Case cases[] = {
        {{"--headless", "--bogus"}, true, 2, "unknown option --bogus"},
        {{"--headless", "--script", file("bad.txt")}, true, 2, "bad.txt:2: tap needs two fractions"},
        {{"--headless", "--script", file("absent.txt")}, true, 2, "--script: cannot read"},
        {{"--headless", "--frames", "3", "--data-dir", file("plain-file") + "/data"}, true, 2, "--data-dir"},
        {{"--headless", "--fast", "--frames", "3"}, false, 1, "the application did not start"},
        {{"--headless", "--fast", "--frames", "3", "--report", file("absent-dir/report.json")},
         true,
         1,
         "cannot write the report"},
        {{"--headless", "--fast", "--frames", "3", "--report", file("")}, true, 1, "it is a directory"},
        {{"--headless", "--frames", "3", "--data-dir", file(std::string(300, 'd'))},
         true,
         2,
         "has a name longer than 255 bytes"},
        {{"--headless", "--script", file("")}, true, 2, "it is a directory"},
        {{"--headless", "--script", "/dev/zero"}, true, 2, "it is neither a file nor a pipe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        ::testing::internal::CaptureStderr();
        const int status = run(c.arguments, {}, {}, c.launches);
        // This also ends the capture. It must happen in each round, because gtest allows one
        // stderr capture at a time.
        const std::string printed = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, c.status);
        EXPECT_NE(printed.find(c.message), std::string::npos) << printed;
    }
}

TEST_F(DesktopAppTest, OutputsFollowLinksAndLeaveDevicesTheyAre)
{
    // The report and the screenshot both go through links to the files they name.
    std::filesystem::create_directory(file("out"));
    // Neither target exists yet, only the folder for them, so the program must create the files
    // through dangling links.
    std::filesystem::create_symlink(file("out/report.json"), file("report-link"));
    std::filesystem::create_symlink(file("out/shot.png"), file("shot-link"));
    const int status = run({"--headless", "--fast", "--frames", "2", "--report", file("report-link"),
                            "--screenshot", file("shot-link")});
    ASSERT_EQ(status, 0);
    // A writer that renamed its finished file over the given path would leave a regular file here
    // in place of the link.
    EXPECT_TRUE(std::filesystem::is_symlink(file("report-link")));
    EXPECT_TRUE(std::filesystem::is_symlink(file("shot-link")));
    EXPECT_EQ(readReport("out/report.json")["frames"].GetUint64(), 2u);
    engine::Image* shot = engine::Image::create();
    // Loading the picture shows that a complete image was written, not merely that a file
    // appeared.
    EXPECT_TRUE(shot->initWithImageFile(file("out/shot.png")));

    // The null device takes a report and stays the null device.
    EXPECT_EQ(run({"--headless", "--fast", "--frames", "2", "--report", "/dev/null"}), 0);
    // Status 0 alone would not show whether the device had been replaced by an ordinary file.
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
}

TEST_F(DesktopAppTest, ScreenshotsAreOfTheirFrameAtTheSizeGiven)
{
    // The left half is red on frame 2 alone: each shot shows the frame it was taken after.
    write("shots.txt", "1 screenshot " + file("frame1.png") + "\n2 screenshot " + file("frame2.png") + "\n");
    DesktopApp* running = nullptr;
    const int status = run(
        {"--headless", "--fast", "--frames", "4", "--size", "80x160", "--script", file("shots.txt"),
         "--screenshot", file("last.png")},
        [&](engine::Scene& scene) {
            // 40 of the 80 points across, over the full height, so the other half stays black in
            // each shot as a control.
            PlainRects* red =
                PlainRects::create({{engine::Rect(0, 0, 40, 160), engine::Color4B(255, 0, 0, 255)}});
            scene.addChild(red);
            red->setVisible(false);
            // `red` is copied into the callback because that local pointer is gone once this hook
            // returns, while `running` belongs to the test and lasts for the whole run. Setting
            // the visibility on each frame also hides the rectangle again on frame 3.
            scene.schedule([&, red](float) { red->setVisible(running->getFrame() == 2); }, "reveal");
        },
        [&](DesktopApp& app, ProbeApplication&) { running = &app; });
    ASSERT_EQ(status, 0);

    struct Expected {
        const char* name;
        engine::Color4B left;
    };
    const engine::Color4B black(0, 0, 0, 255), red(255, 0, 0, 255);
    for (const Expected& shot :
         {Expected{"frame1.png", black}, Expected{"frame2.png", red}, Expected{"last.png", black}}) {
        SCOPED_TRACE(shot.name);
        // The RefPtr holds its own reference, so the image does not depend on when the pool is
        // cleared.
        engine::RefPtr<engine::Image> image = engine::Image::create();
        ASSERT_TRUE(image->initWithImageFile(file(shot.name)));
        EXPECT_EQ(image->getWidth(), 80);
        EXPECT_EQ(image->getHeight(), 160);
        // The first point lies in the left half (x below 40) and changes with the frame; the
        // second, at x = 60, lies in the right half, where nothing is drawn.
        EXPECT_TRUE(prismo::test::colorNear(image->getPixel(10, 20), shot.left));
        EXPECT_TRUE(prismo::test::colorNear(image->getPixel(60, 130), black));
    }
    // The frame loop has stopped, so nothing else drains what the probes autoreleased.
    engine::AutoreleasePool::getInstance().clear();
}
