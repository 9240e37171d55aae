/*
 * Runs one game from start to loss inside a single scene. init builds the gameplay layer, loads a
 * saved or a new game into it and registers the touch and key listeners. The first touch starts
 * play and later ones are passed on to the layer, until the layer reports the loss through
 * gameplay_gameover. After that the next touch replaces the whole scene, so the flags are never
 * reset.
 */
#include "host/gameplay_start_scene.h"

#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener_keyboard.h"
#include "engine/input/event_listener_touch.h"
#include "engine/scene/director.h"
#include "game/app/game.h"
#include "game/gameplay/gameplayb2d.h"
#include "game/storage/game_save_manager.h"

GameplayStartScene* GameplayStartScene::create()
{
    auto* scene = new GameplayStartScene();
    // The scene is not in the autorelease pool yet, so a failed init deletes it directly.
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool GameplayStartScene::init()
{
    if (!engine::Scene::init()) return false;
    engine::Director* director = engine::Director::getInstance();

    gameplay = Gameplayb2d::create();
    if (!gameplay) return false;
    gameplay->setContentSize(director->getVisibleSize());
    gameplay->setPosition(director->getVisibleOrigin());
    gameplay->setDelegate(this);
    addChild(gameplay, 1);
    gameplay->game_prepare();

    const std::shared_ptr<GameSaveManager> saves = GameSaveManager::getInstance();
    if (saves->game_save_available()) {
        gameplay->game_load_from_save();
        // Everything stands still until the player comes back to it.
        gameplay->on_pause();
        restored = true;
    } else {
        gameplay->game_load_new();
    }

    auto* touches = engine::EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) {
        return on_touch_began(touch, event);
    };
    touches->onTouchMoved = [this](engine::Touch* touch, engine::Event* event) {
        // Once the game is lost, the finger that is still down no longer moves anything.
        if (gameplay && !over) gameplay->onTouchMoved(touch, event);
    };
    touches->onTouchEnded = [this](engine::Touch* touch, engine::Event* event) {
        if (gameplay && !over) gameplay->onTouchEnded(touch, event);
    };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);

    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::KeyCode key, engine::Event*) {
        if (key == engine::KeyCode::KEY_BACK) on_back_key();
    };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    return true;
}

bool GameplayStartScene::on_touch_began(engine::Touch* touch, engine::Event* event)
{
    if (!gameplay) return false;
    if (over) {
        start_new_game();
        return true;
    }
    // The first touch does two jobs: it starts play and then goes on to the layer below, so the
    // same finger can drag at once.
    if (!playing) {
        playing = true;
        // init pauses a restored game, so it has to be resumed before it is started.
        if (gameplay->getState().is_paused) gameplay->on_resume();
        gameplay->game_start();
    }
    return gameplay->onTouchBegan(touch, event);
}

void GameplayStartScene::save_progress()
{
    if (!gameplay) return;
    const GameplayDataModel& state = gameplay->getState();
    // A restored game that has not been touched again is still the saved one.
    if (!state.is_started || state.is_game_over || gameplay->getScore() <= 0) return;
    GameSaveManager::getInstance()->game_save(gameplay);
}

void GameplayStartScene::did_enter_background()
{
    save_progress();
}

void GameplayStartScene::on_back_key()
{
    save_progress();
    engine::Director::getInstance()->end();
}

void GameplayStartScene::gameplay_gameover()
{
    over = true;
    // init restores whatever save it finds, so a save left here would bring the lost game back in
    // the next scene.
    GameSaveManager::getInstance()->game_save_clear();
    const int score = gameplay ? gameplay->getScore() : 0;
    // An equal score leaves the stored best untouched.
    if (score > Game::getScore(0)) Game::setScore(score, 0);
}

void GameplayStartScene::start_new_game()
{
    // If the new scene cannot be made, this one stays with over still set, and the next touch
    // tries again.
    if (GameplayStartScene* next = create()) engine::Director::getInstance()->replaceScene(next);
}
