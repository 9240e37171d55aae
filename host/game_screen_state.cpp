/*
 * Works out the current screen and the open overlays by looking at the running main scene afresh
 * on each call, keeping no state of its own. screen and overlays fetch that scene and hand it to
 * screenOf and overlaysOf, which can also be given a scene directly. The screen comes from a fixed
 * order of tests, the overlays from the depths of the scene's children.
 */
#include "host/game_screen_state.h"

#include <algorithm>

#include "game/app/game_scene.h"
#include "game/gameplay/gameplayb2d.h"

namespace {

// The overlays by the depth the main scene gives each of them.
const char* overlayAt(int z)
{
    switch (z) {
        case GameScene::kZGameOver:
            return "gameover";
        case GameScene::kZPause:
            return "pause";
        case GameScene::kZShop:
            return "shop";
        case GameScene::kZSettings:
            return "settings";
        case GameScene::kZTutorial:
            return "tutorial";
        case GameScene::kZContinue:
            return "continue";
        case GameScene::kZLoading:
            return "loading";
        case GameScene::kZExit:
            return "exit";
        default:
            return nullptr;
    }
}

}  // namespace

std::string GameScreenState::screen()
{
    return screenOf(GameScene::getRunning());
}

std::vector<std::string> GameScreenState::overlays()
{
    return overlaysOf(GameScene::getRunning());
}

std::string GameScreenState::screenOf(const GameScene* main)
{
    if (!main) return "splash";
    // The first match wins, so the order matters: a started game with a pause layer over it reads
    // as paused, not playing.
    if (main->getLoadingLayer()) return "loading";
    if (main->getContinueLayer()) return "continue";
    if (main->getGameOverLayer()) return "gameover";
    if (main->getPauseLayer()) return "paused";
    const Gameplayb2d* gameplay = main->getGameplay();
    if (gameplay && gameplay->getState().is_started && !gameplay->getState().is_game_over) return "playing";
    return "menu";
}

std::vector<std::string> GameScreenState::overlaysOf(const GameScene* main)
{
    std::vector<std::string> names;
    if (!main) return names;
    // Sorting a copy leaves the scene's own child list as it was.
    std::vector<engine::Node*> children = main->getChildren();
    std::stable_sort(children.begin(), children.end(), [](const engine::Node* a, const engine::Node* b) {
        // At equal depth the child that arrived earlier comes first.
        if (a->getLocalZOrder() != b->getLocalZOrder()) return a->getLocalZOrder() < b->getLocalZOrder();
        return a->getOrderOfArrival() < b->getOrderOfArrival();
    });
    for (const engine::Node* child : children) {
        // Only the main scene's own layers sit at these depths, never its gear or counter.
        if (!dynamic_cast<const GameLayer*>(child)) continue;
        // A layer at a depth without a name gives null and is left out.
        if (const char* name = overlayAt(child->getLocalZOrder())) names.emplace_back(name);
    }
    return names;
}
