// Counts the balls that leave a crowded field. A seeded game with many extra balls is
// stepped like the program steps it, with nobody at the platform, and every ball is
// watched for the first frame it is outside the field: through a wall when it is still
// below the top of the screen, spilled when it went over the top of a side wall above
// the screen (the crowd outgrows the hill). Prints one JSON object.
//
//   prismo_crowd_escapes [--balls N] [--frames N] [--seed N] [--size WxH] [--continuous on|off]

#include <box2d/box2d.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "engine/base/random.h"
#include "engine/io/file_utils.h"
#include "engine/platform/gl_view.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "game/app/space_director.h"
#include "game/gameplay/ball.h"
#include "game/gameplay/gameplayb2d.h"

namespace {

constexpr float kPtm = 32.f;

struct Options {
    int balls = 1000;
    int frames = 36000;
    unsigned seed = 11;
    int width = 540;
    int height = 960;
    // Box2D's sweep of moving bodies against static ones, as the world had it before.
    bool continuous = false;
};

bool parse(int argc, char** argv, Options& options)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const char* value = argv[i + 1];
        if (name == "--balls")
            options.balls = std::atoi(value);
        else if (name == "--frames")
            options.frames = std::atoi(value);
        else if (name == "--seed")
            options.seed = static_cast<unsigned>(std::strtoul(value, nullptr, 10));
        else if (name == "--continuous")
            options.continuous = std::strcmp(value, "on") == 0;
        else if (name == "--size") {
            if (std::sscanf(value, "%dx%d", &options.width, &options.height) != 2) return false;
        } else
            return false;
    }
    return (argc % 2) == 1 && options.balls >= 0 && options.frames > 0 && options.width > 0 &&
           options.height > 0;
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: %s [--balls N] [--frames N] [--seed N] [--size WxH] [--continuous on|off]\n",
                     argv[0]);
        return 2;
    }
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    engine::random::seed(options.seed);
    SPPhysicsLayer::setStepAccumulator(0.0);
    director->setOpenGLView(engine::GLView::createHeadless(
        engine::Size(static_cast<float>(options.width), static_cast<float>(options.height))));
    engine::FileUtils& files = engine::FileUtils::getInstance();
    files.setResourceRoot(PRISMO_RESOURCE_DIR);
    const std::filesystem::path scratch = std::filesystem::temp_directory_path() / "prismo-crowd-escapes";
    std::filesystem::create_directories(scratch);
    files.setWritablePath(scratch.string() + "/");
    files.setSearchPaths(SpaceDirector::getInstance()->getResourceSearchPaths());
    director->setContentScaleFactor(SpaceDirector::getInstance()->getContentScaleFactor());

    engine::Scene* scene = engine::Scene::create();
    director->runWithScene(scene);
    Gameplayb2d* layer = Gameplayb2d::create();
    layer->setContentSize(director->getVisibleSize());
    scene->addChild(layer, 1);
    layer->getWorld()->SetContinuousPhysics(options.continuous);
    layer->game_prepare();
    layer->add_additional_balls(options.balls, 0, 0);
    layer->game_start();

    const engine::Size size = layer->getContentSize();
    std::set<const Ball*> outside;
    int throughWalls = 0, spilledLeft = 0, spilledRight = 0;
    float fastest = 0.f;  // metres per second, of any ball on the screen
    long overRadius = 0;  // ball-frames in which a ball moved more than its radius a step
    const auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < options.frames; ++frame) {
        director->mainLoop(engine::Director::kFixedStep);
        for (const auto* list : {&layer->getBalls(), &layer->getLostBalls()}) {
            for (const auto& ball : *list) {
                const engine::Vec2 at = ball->getPosition();
                const bool out = at.x < 0.f || at.x > size.width || at.y < 0.f;
                const b2Body* body = ball->getBody();
                if (!out && body && body->IsEnabled() && at.y < size.height && !outside.count(ball.get())) {
                    const float speed = body->GetLinearVelocity().Length();
                    fastest = std::max(fastest, speed);
                    // A world step is a whole frame's time: past this a ball moves more than
                    // its radius in one step.
                    const float radius = 0.5f * ball->getBoundingBox().size.width / kPtm;
                    if (speed / 60.f > radius) {
                        if (++overRadius <= 20)
                            std::fprintf(stderr, "frame %d: a ball at (%.1f, %.1f) at %.1f m/s\n", frame,
                                         at.x, at.y, speed);
                    }
                }
                if (!out || !outside.insert(ball.get()).second) continue;
                if (at.y < size.height) {
                    ++throughWalls;
                    std::fprintf(stderr, "frame %d: a ball at (%.1f, %.1f) went through a wall\n", frame,
                                 at.x, at.y);
                } else if (at.x < 0.f) {
                    ++spilledLeft;
                } else {
                    ++spilledRight;
                }
            }
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf(
        "{\"balls\": %d, \"frames\": %d, \"seed\": %u, \"size\": \"%dx%d\", \"continuous\": %s, "
        "\"through_walls\": %d, "
        "\"spilled_over_left_wall\": %d, \"spilled_over_right_wall\": %d, \"in_play_at_end\": %zu, "
        "\"fastest_ball_m_per_s\": %.2f, \"ball_frames_over_a_radius_a_step\": %ld, \"frame_ms\": %.3f}\n",
        options.balls, options.frames, options.seed, options.width, options.height,
        options.continuous ? "true" : "false", throughWalls, spilledLeft, spilledRight,
        layer->getBalls().size(), fastest, overRadius, 1000.0 * seconds / options.frames);
    director->reset();
    return throughWalls == 0 ? 0 : 1;
}
