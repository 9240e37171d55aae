/*
 * Keeps the player's lasting values (score per mode, gem balance, launch counter) in the settings
 * store and reads them back on each call, so the object itself holds none of them. The static
 * accessors work without an instance. The first getInstance() also registers the close callback,
 * which leads to game_did_close() and from there, by tag, to the main layer of the running scene.
 */
#include "game/app/game.h"

#include <algorithm>
#include <cstdio>

#include "engine/action/action.h"
#include "engine/base/log.h"
#include "engine/scene/director.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "game/app/main_scene_leave_listener.h"
#include "game/gameplay/saturating_add.h"
#include "game/platform/platform_manager.h"
#include "game/storage/sp_user_default.h"

namespace {

constexpr const char* kCoinsKey = "coins";

std::string scoreKey(int mode)
{
    // Room for "score_", the 11 characters of the longest 32-bit int and the terminator.
    char key[32];
    std::snprintf(key, sizeof key, "score_%i", mode);
    return key;
}

}  // namespace

std::shared_ptr<Game> Game::getInstance()
{
    static std::shared_ptr<Game> instance;
    if (!instance) {
        // The constructor is private, so std::make_shared could not reach it.
        instance.reset(new Game());
        // The record lives as long as the process, so the bridge may keep a plain pointer.
        Game* game = instance.get();
        PlatformManager::setGameDidClose([game] { game->game_did_close(); });
    }
    return instance;
}

int Game::getScore(int mode)
{
    return SPUserDefault::getInstance()->getIntegerForKey(scoreKey(mode).c_str(), 0);
}

void Game::setScore(int score, int mode)
{
    SPUserDefault::getInstance()->setIntegerForKey(scoreKey(mode).c_str(), score);
}

int Game::getCoins()
{
    const std::shared_ptr<SPUserDefault> settings = SPUserDefault::getInstance();
    const int coins = settings->getIntegerForKey(kCoinsKey, 0);
    if (coins >= 0) return coins;
    // No play spends below zero: only an edited file holds such a balance.
    engine::log("settings: a gem balance of %d is no balance; it is 0 from now on", coins);
    // Written back, so the next read finds 0 and logs nothing.
    settings->setIntegerForKey(kCoinsKey, 0);
    return 0;
}

void Game::addCoins(int delta)
{
    // A balance of 30 with a delta of -50 sums to -20 and is stored as 0.
    SPUserDefault::getInstance()->setIntegerForKey(kCoinsKey, std::max(0, saturating_add(getCoins(), delta)));
}

int Game::getSession()
{
    return SPUserDefault::getInstance()->getIntegerForKey("Ses", 0);
}

std::string Game::getShareText()
{
    char text[512];
    std::snprintf(text, sizeof text, "I've just scored %i in %s game! %s Can you beat me?", getScore(0),
                  "#Prismo", kStorePageLink);
    return text;
}

engine::Color3B Game::getBallColorByLevel(int level)
{
    switch (level) {
        case 1:
            return {254, 221, 50};
        case 2:
            return {145, 229, 56};
        case 3:
            return {56, 209, 174};
        case 4:
            return {43, 149, 244};
        case 5:
            return {133, 78, 251};
        case 6:
            return {250, 48, 88};
        default:
            return {255, 255, 255};
    }
}

void Game::runRecursiveAction(engine::Node* node, engine::Action* action)
{
    if (!node || !action) return;
    // Each node gets a clone because an action drives a single target while it runs; `action`
    // itself is never started here.
    node->runAction(action->clone());
    for (engine::Node* child : node->getChildren()) runRecursiveAction(child, action);
}

void Game::game_did_close()
{
    // The counter is raised at the end of the start-up, so it reads 1 during the first launch.
    if (getSession() != 1) return;
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return;
    auto* layer = dynamic_cast<MainSceneLeaveListener*>(
        scene->getChildByTag(MainSceneLeaveListener::kMainSceneLayerTag));
    if (layer) layer->sendAnalitycsOnGameOver(true);
}
