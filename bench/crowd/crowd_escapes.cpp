// Counts the balls that leave a crowded field and times its frames. A seeded game gets
// many extra balls at once and is stepped like the program steps it, with nobody at the
// platform; every ball is watched for the first frame it is outside the field: through a
// wall when it is still below the top of the screen, spilled when it went over the top
// of a side wall above the screen (the crowd outgrows the hill). With `--draw on` every
// frame is also drawn into an offscreen GLES2 surface and waited for.
//
// The frames are timed whole (the balls' adding included in the first one) in two
// stretches: the spawn, the first second after the balls were added, while they push
// apart; and the full field, every later frame while all of them are still in play.
// One JSON object a seed; with several seeds a last one sums them up.
//
//   prismo_crowd_escapes [--balls N] [--frames N] [--seed N | --seeds FIRST-LAST] [--size WxH]
//                        [--continuous on|off] [--draw on|off] [--screenshot FILE]

#include <GLES2/gl2.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/base/random.h"
#include "engine/base/ref_ptr.h"
#include "engine/io/file_utils.h"
#include "engine/platform/gl_view.h"
#include "engine/platform/sdl_gl_view.h"
#include "engine/render/gles2/gles2_backend.h"
#include "engine/render/image.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "game/app/space_director.h"
#include "game/gameplay/ball.h"
#include "game/gameplay/gameplayb2d.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr float kPtm = 32.f;
// The spawn: the first second after the balls were added.
constexpr int kSpawnFrames = 60;

struct Options {
    int balls = 1000;
    int frames = 36000;
    unsigned firstSeed = 11;
    unsigned lastSeed = 11;
    int width = 540;
    int height = 960;
    // Box2D's sweep of moving bodies against static ones, as the world had it before.
    bool continuous = false;
    bool draw = false;
    std::string screenshot;
};

bool parseSeeds(const char* value, Options& options)
{
    unsigned first = 0, last = 0;
    if (std::sscanf(value, "%u-%u", &first, &last) != 2 || first > last) return false;
    options.firstSeed = first;
    options.lastSeed = last;
    return true;
}

bool parse(int argc, char** argv, Options& options)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const char* value = argv[i + 1];
        if (name == "--balls") {
            options.balls = std::atoi(value);
        } else if (name == "--frames") {
            options.frames = std::atoi(value);
        } else if (name == "--seed") {
            options.firstSeed = options.lastSeed = static_cast<unsigned>(std::strtoul(value, nullptr, 10));
        } else if (name == "--seeds") {
            if (!parseSeeds(value, options)) return false;
        } else if (name == "--continuous") {
            options.continuous = std::strcmp(value, "on") == 0;
        } else if (name == "--draw") {
            options.draw = std::strcmp(value, "on") == 0;
        } else if (name == "--screenshot") {
            // Relative to where the program was started, not to the game's data folder.
            options.screenshot = std::filesystem::absolute(value).string();
        } else if (name == "--size") {
            if (std::sscanf(value, "%dx%d", &options.width, &options.height) != 2) return false;
        } else {
            return false;
        }
    }
    return (argc % 2) == 1 && options.balls >= 0 && options.frames > 0 && options.width > 0 &&
           options.height > 0 && (options.screenshot.empty() || options.draw);
}

double medianOf(std::vector<double> values)
{
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// Frame times of one stretch, in milliseconds, and the part of each that Box2D's own
// two world steps took (its step profile).
struct Stretch {
    std::vector<double> ms;
    std::vector<double> box2dMs;

    void add(double frame, double box2d)
    {
        ms.push_back(frame);
        box2dMs.push_back(box2d);
    }
    void add(const Stretch& other)
    {
        ms.insert(ms.end(), other.ms.begin(), other.ms.end());
        box2dMs.insert(box2dMs.end(), other.box2dMs.begin(), other.box2dMs.end());
    }
    double median() const { return medianOf(ms); }
    double worst() const { return ms.empty() ? 0.0 : *std::max_element(ms.begin(), ms.end()); }
    double total() const
    {
        double sum = 0.0;
        for (double m : ms) sum += m;
        return sum;
    }
    int over(double limit) const
    {
        return static_cast<int>(std::count_if(ms.begin(), ms.end(), [limit](double m) { return m > limit; }));
    }
};

struct Result {
    unsigned seed = 0;
    int throughWalls = 0;
    int spilledLeft = 0;
    int spilledRight = 0;
    std::size_t inPlayAtEnd = 0;
    float fastest = 0.f;  // metres per second, of any ball on the screen
    long overRadius = 0;  // ball-frames in which a ball moved more than its radius a step
    Stretch spawn;
    Stretch full;
    double meanMs = 0.0;
};

// The offscreen surface every drawn seed shares; null when not drawing.
engine::RefPtr<engine::SdlGLView> surface;

bool prepareDirector(const Options& options)
{
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    const engine::Size size(static_cast<float>(options.width), static_cast<float>(options.height));
    if (options.draw) {
        if (!surface) surface = engine::SdlGLView::create("crowd", size, true);
        if (!surface) return false;
        director->setOpenGLView(surface.get());
        auto backend = engine::Gles2Backend::create();
        if (!backend) return false;
        director->setRenderBackend(std::move(backend));
    } else {
        director->setOpenGLView(engine::GLView::createHeadless(size));
    }
    engine::FileUtils& files = engine::FileUtils::getInstance();
    files.setResourceRoot(PRISMO_RESOURCE_DIR);
    const std::filesystem::path scratch = std::filesystem::temp_directory_path() / "prismo-crowd-escapes";
    std::filesystem::create_directories(scratch);
    files.setWritablePath(scratch.string() + "/");
    files.setSearchPaths(SpaceDirector::getInstance()->getResourceSearchPaths());
    director->setContentScaleFactor(SpaceDirector::getInstance()->getContentScaleFactor());
    return true;
}

bool saveScreenshot(const std::string& path)
{
    std::vector<std::uint8_t> rgba;
    int width = 0, height = 0;
    if (!surface || !surface->readPixels(rgba, width, height)) return false;
    engine::RefPtr<engine::Image> image(engine::Image::create());
    return image->initWithRawData(std::move(rgba), width, height, false) && image->saveToFile(path, false);
}

Result runSeed(const Options& options, unsigned seed)
{
    Result result;
    result.seed = seed;
    engine::Director* director = engine::Director::getInstance();
    engine::random::seed(seed);
    SPPhysicsLayer::setStepAccumulator(0.0);

    engine::Scene* scene = engine::Scene::create();
    director->runWithScene(scene);
    Gameplayb2d* layer = Gameplayb2d::create();
    layer->setContentSize(director->getVisibleSize());
    scene->addChild(layer, 1);
    layer->getWorld()->SetContinuousPhysics(options.continuous);
    layer->game_prepare();
    // The field's own first frame, so that the adding frame holds the adding alone.
    director->mainLoop(engine::Director::kFixedStep);
    if (options.draw) glFinish();

    const engine::Size size = layer->getContentSize();
    std::set<const Ball*> outside;
    const std::size_t added = static_cast<std::size_t>(options.balls);
    double totalMs = 0.0;
    for (int frame = 0; frame < options.frames; ++frame) {
        const Clock::time_point start = Clock::now();
        layer->resetStepMilliseconds();
        if (frame == 0) {
            layer->add_additional_balls(options.balls, 0, 0);
            layer->game_start();
        }
        director->mainLoop(engine::Director::kFixedStep);
        if (options.draw) glFinish();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        totalMs += ms;
        if (frame < kSpawnFrames) {
            result.spawn.add(ms, layer->getStepMilliseconds());
        } else if (layer->getBalls().size() >= added) {
            result.full.add(ms, layer->getStepMilliseconds());
        }

        for (const auto* list : {&layer->getBalls(), &layer->getLostBalls()}) {
            for (const auto& ball : *list) {
                const engine::Vec2 at = ball->getPosition();
                const bool out = at.x < 0.f || at.x > size.width || at.y < 0.f;
                const b2Body* body = ball->getBody();
                if (!out && body && body->IsEnabled() && at.y < size.height && !outside.count(ball.get())) {
                    const float speed = body->GetLinearVelocity().Length();
                    result.fastest = std::max(result.fastest, speed);
                    // A world step is a whole frame's time: past this a ball moves more than
                    // its radius in one step.
                    const float radius = 0.5f * ball->getBoundingBox().size.width / kPtm;
                    if (speed / 60.f > radius && ++result.overRadius <= 20) {
                        std::fprintf(stderr, "seed %u frame %d: a ball at (%.1f, %.1f) at %.1f m/s\n", seed,
                                     frame, at.x, at.y, speed);
                    }
                }
                if (!out || !outside.insert(ball.get()).second) continue;
                if (at.y < size.height) {
                    ++result.throughWalls;
                    std::fprintf(stderr, "seed %u frame %d: a ball at (%.1f, %.1f) went through a wall\n",
                                 seed, frame, at.x, at.y);
                } else if (at.x < 0.f) {
                    ++result.spilledLeft;
                } else {
                    ++result.spilledRight;
                }
            }
        }
    }
    result.inPlayAtEnd = layer->getBalls().size();
    result.meanMs = totalMs / options.frames;
    if (!options.screenshot.empty() && !saveScreenshot(options.screenshot))
        std::fprintf(stderr, "the screenshot %s could not be written\n", options.screenshot.c_str());
    director->reset();
    engine::TextureCache::getInstance().removeAllTextures();
    return result;
}

void printStretch(const char* name, const Stretch& stretch)
{
    std::printf(
        ", \"%s_frames\": %zu, \"%s_median_ms\": %.3f, \"%s_box2d_median_ms\": %.3f, \"%s_worst_ms\": %.3f",
        name, stretch.ms.size(), name, stretch.median(), name, medianOf(stretch.box2dMs), name,
        stretch.worst());
}

void printResult(const Options& options, const Result& r)
{
    std::printf(
        "{\"balls\": %d, \"frames\": %d, \"seed\": %u, \"size\": \"%dx%d\", \"continuous\": %s, \"draw\": "
        "%s, "
        "\"through_walls\": %d, \"spilled_over_left_wall\": %d, \"spilled_over_right_wall\": %d, "
        "\"in_play_at_end\": %zu, \"fastest_ball_m_per_s\": %.2f, \"ball_frames_over_a_radius_a_step\": %ld, "
        "\"frame_ms\": %.3f, \"adding_frame_ms\": %.3f",
        options.balls, options.frames, r.seed, options.width, options.height,
        options.continuous ? "true" : "false", options.draw ? "true" : "false", r.throughWalls, r.spilledLeft,
        r.spilledRight, r.inPlayAtEnd, r.fastest, r.overRadius, r.meanMs,
        r.spawn.ms.empty() ? 0.0 : r.spawn.ms.front());
    printStretch("spawn", r.spawn);
    std::printf(", \"spawn_total_ms\": %.1f, \"spawn_frames_over_16_7_ms\": %d", r.spawn.total(),
                r.spawn.over(16.7));
    printStretch("full", r.full);
    std::printf(", \"full_frames_over_8_ms\": %d}\n", r.full.over(8.0));
}

// Over all seeds: the escapes added up, the worst spawn frame of any seed, and the
// frames of every seed's full field taken together.
void printSummary(const Options& options, const std::vector<Result>& results)
{
    int throughWalls = 0;
    std::string escaping;
    Stretch spawn, full;
    for (const Result& r : results) {
        throughWalls += r.throughWalls;
        if (r.throughWalls > 0) escaping += (escaping.empty() ? "" : ", ") + std::to_string(r.seed);
        spawn.add(r.spawn);
        full.add(r.full);
    }
    std::printf(
        "{\"seeds\": \"%u-%u\", \"balls\": %d, \"frames\": %d, \"draw\": %s, \"through_walls\": %d, "
        "\"seeds_with_escapes\": [%s]",
        options.firstSeed, options.lastSeed, options.balls, options.frames, options.draw ? "true" : "false",
        throughWalls, escaping.c_str());
    printStretch("spawn", spawn);
    printStretch("full", full);
    std::printf(", \"full_frames_over_8_ms\": %d}\n", full.over(8.0));
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: %s [--balls N] [--frames N] [--seed N | --seeds FIRST-LAST] [--size WxH]\n"
                     "          [--continuous on|off] [--draw on|off] [--screenshot FILE (with --draw on)]\n",
                     argv[0]);
        return 2;
    }
    std::vector<Result> results;
    for (unsigned seed = options.firstSeed;; ++seed) {
        if (!prepareDirector(options)) {
            std::fprintf(stderr, "no offscreen GLES2 surface to draw on\n");
            return 1;
        }
        results.push_back(runSeed(options, seed));
        printResult(options, results.back());
        std::fflush(stdout);
        if (seed == options.lastSeed) break;
    }
    if (results.size() > 1) printSummary(options, results);
    engine::Director::getInstance()->reset();
    surface.reset();
    int throughWalls = 0;
    for (const Result& r : results) throughWalls += r.throughWalls;
    return throughWalls == 0 ? 0 : 1;
}
