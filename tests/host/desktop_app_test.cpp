#include "host/desktop_app.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/random.h"
#include "engine/io/user_default.h"
#include "engine/platform/application.h"
#include "engine/render/renderer.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "tests/host/input_recorder.h"
#include "tests/support/temp_dir.h"

using engine::Director;
using prismo::test::InputRecorder;
using Lines = std::vector<std::string>;

namespace {

// Draws two quads of two textures: two draw calls a frame.
class TwoQuads : public engine::Node {
public:
    static TwoQuads* create()
    {
        auto* node = new TwoQuads();
        node->autorelease();
        return node;
    }
    void draw(engine::Renderer& renderer, const engine::AffineTransform& transform, std::uint32_t) override
    {
        engine::Quad quad;
        quad.br.position = {10.f, 0.f};
        quad.tl.position = {0.f, 10.f};
        quad.tr.position = {10.f, 10.f};
        for (engine::TextureId texture : {1u, 2u}) {
            engine::Material material;
            material.texture = texture;
            renderer.addQuad(quad, transform, material);
        }
    }
};

// The game's stand-in: builds its scene with the test's hook and goes to the
// background the way every application does.
class ProbeApplication : public engine::Application {
public:
    using Build = std::function<void(engine::Scene& scene)>;
    ProbeApplication(Build build, bool launches) : build_(std::move(build)), launches_(launches) {}

    bool applicationDidFinishLaunching() override
    {
        if (!launches_) return false;
        engine::Scene* scene = engine::Scene::create();
        if (build_) build_(*scene);
        Director::getInstance()->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override
    {
        if (onBackground) onBackground();
        Director::getInstance()->stopAnimation();
    }
    void applicationWillEnterForeground() override
    {
        if (onForeground) onForeground();
        Director::getInstance()->startAnimation();
    }

    std::function<void()> onBackground, onForeground;

private:
    Build build_;
    bool launches_;
};

class DesktopAppTest : public ::testing::Test {
protected:
    std::string file(const std::string& name) const { return (dir.path() / name).string(); }
    void write(const std::string& name, const std::string& text) const { std::ofstream(file(name)) << text; }

    // Runs the program with these arguments (a data directory of its own added) and
    // the probe application built by `build`.
    int run(std::vector<std::string> arguments, ProbeApplication::Build build = {},
            const std::function<void(DesktopApp&, ProbeApplication&)>& wire = {}, bool launches = true)
    {
        arguments.insert(arguments.begin(), {"--data-dir", file("data")});
        return DesktopApp::main(arguments, [&](DesktopApp& app) {
            app.setApplicationFactory([&, build](DesktopApp& self) {
                auto application = std::make_unique<ProbeApplication>(build, launches);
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
        EXPECT_FALSE(report.HasParseError()) << text.str();
        return report;
    }

    prismo::test::TempDir dir;
};

}  // namespace

TEST_F(DesktopAppTest, HeadlessRunWritesTheReport)
{
    int launchDraw = -1;
    const int status = run(
        {"--headless", "--fast", "--frames", "30", "--seed", "77", "--size", "200x400", "--report",
         file("report.json")},
        [&](engine::Scene& scene) {
            launchDraw = engine::random::range(0, 1'000'000);
            scene.addChild(TwoQuads::create());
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
    EXPECT_GE(report["frame_time_mean_ms"].GetDouble(), 0.0);
    EXPECT_GE(report["frame_time_p99_ms"].GetDouble(), 0.0);
    EXPECT_EQ(report["seed"].GetInt64(), 77);
    EXPECT_EQ(report["width"].GetInt(), 200);
    EXPECT_EQ(report["height"].GetInt(), 400);
    EXPECT_EQ(report["score"].GetInt(), 12);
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
    DesktopApp* running = nullptr;
    const int status = run(
        {"--headless", "--fast", "--frames", "100", "--size", "200x400", "--script", file("moves.txt"),
         "--report", file("report.json")},
        [&](engine::Scene& scene) {
            recorder = std::make_unique<InputRecorder>(scene, [&] { return running->getFrame(); });
        },
        [&](DesktopApp& app, ProbeApplication& application) {
            running = &app;
            application.onBackground = [&] { recorder->note("background"); };
            application.onForeground = [&] { recorder->note("foreground"); };
            app.setCloseNotice([&] { recorder->note("close"); });
        });
    ASSERT_EQ(status, 0);
    ASSERT_TRUE(recorder);
    EXPECT_EQ(recorder->lines(), (Lines{"3 began 0 100,300", "3 ended 0 100,300", "5 began 0 50,200",
                                        "6 moved 0 150,200", "8 ended 0 150,200", "9 key 6 down",
                                        "9 key 6 up", "10 background", "12 foreground", "14 close"}));
    const rapidjson::Document report = readReport("report.json");
    EXPECT_EQ(report["frames"].GetUint64(), 14u) << "quit ends the run after its frame";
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
    bool writtenBefore = true, writtenAfter = false;
    const std::string store = file("data") + "/" + engine::UserDefault::fileName();
    const int status = run(
        {"--headless", "--fast", "--frames", "6"},
        [&](engine::Scene& scene) {
            scene.schedule(
                [&](float) {
                    if (running->getFrame() == 3) {
                        writtenBefore = std::filesystem::exists(store);
                        engine::UserDefault::getInstance().setIntegerForKey("level", 4);
                    }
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
    write("bad.txt", "3 tap 0.5 0.5\n4 tap 0.5\n");
    write("plain-file", "not a directory");
    struct Case {
        std::vector<std::string> arguments;
        bool launches;
        int status;
        std::string message;
    };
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        ::testing::internal::CaptureStderr();
        const int status = run(c.arguments, {}, {}, c.launches);
        const std::string printed = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, c.status);
        EXPECT_NE(printed.find(c.message), std::string::npos) << printed;
    }
}
