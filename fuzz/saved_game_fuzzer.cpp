// A saved game restored into a gameplay layer and played on for a third of a second: whatever
// the file holds, the layer comes up within what play can reach and runs its rules.
#include "engine/audio/audio_engine.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/base/random.h"
#include "engine/io/file_utils.h"
#include "engine/platform/gl_view.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "fuzz/support/fuzz_support.h"
#include "game/app/space_director.h"
#include "game/gameplay/ball.h"
#include "game/gameplay/gameplayb2d.h"
#include "game/gameplay/sp_physics_layer.h"
#include "game/storage/game_save_data_model.h"
#include "game/storage/game_save_manager.h"

namespace {

const engine::Size kScreen(540.f, 960.f);

// A director with nothing left of the last input, on a headless screen of the size
// the game's screen profile was taken for.
void freshDirector()
{
    static bool once = false;
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    director->setOpenGLView(engine::GLView::createHeadless(kScreen));
    if (!once) {
        once = true;
        prismo::fuzz::setUpOnce();
        engine::FileUtils& files = engine::FileUtils::getInstance();
        files.setResourceRoot(PRISMO_FUZZ_RESOURCES);
        files.setSearchPaths(SpaceDirector::getInstance()->getResourceSearchPaths());
        engine::AudioEngine::getInstance()->setBackend(std::make_unique<engine::NullAudioBackend>(false));
    }
    director->setContentScaleFactor(SpaceDirector::getInstance()->getContentScaleFactor());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using prismo::fuzz::require;
    freshDirector();
    engine::random::seed(7);
    SPPhysicsLayer::setStepAccumulator(0.0);
    GameSaveManager::destroyInstance();
    prismo::fuzz::writeScratch(GameSaveDataModel::kFileName,
                               prismo::fuzz::asEncipheredFile(prismo::fuzz::text(data, size)));

    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = engine::Scene::create();
    director->runWithScene(scene);
    Gameplayb2d* layer = Gameplayb2d::create();
    require(layer != nullptr, "no gameplay layer (are the resources built?)");
    layer->setContentSize(kScreen);
    scene->addChild(layer);
    layer->game_prepare();
    if (GameSaveManager::getInstance()->game_save_available()) {
        layer->game_load_from_save();
        const GameplayDataModel& state = layer->getState();
        require(layer->getBalls().size() <= Gameplayb2d::kMaxRestoredBalls, "too many balls came back");
        require(layer->getLostBalls().size() <= Gameplayb2d::kMaxLostBodies, "too many lost balls came back");
        for (const auto& ball : layer->getBalls())
            require(ball->getLevel() >= 0 && ball->getLevel() <= Ball::kMaxLevel,
                    "a ball's level does not exist");
        require(layer->getScore() >= 0, "a negative score came back");
        require(state.balls_lost >= 0 && state.balls_lost_times >= 0 &&
                    state.balls_lost_times <= Gameplayb2d::kMaxShrinks,
                "the lost-ball counts came back out of range");
    } else {
        layer->game_load_new();
    }
    layer->game_start();
    for (int frame = 0; frame < 20; ++frame) director->mainLoop(engine::Director::kFixedStep);
    require(layer->getScore() >= 0, "the score went below zero");

    // The game as it stands is saved and read back.
    GameSaveManager::getInstance()->game_save(layer);
    GameSaveManager::destroyInstance();
    GameSaveManager::getInstance()->getDataModel();
    return 0;
}
