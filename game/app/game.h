#pragma once

#include <memory>
#include <string>

#include "engine/base/color.h"

namespace engine {
class Action;
class Node;
}  // namespace engine

// What the game remembers about the player beyond one game: best scores, the
// gem balance ("coins") and the launch counter, all kept in the settings
// store, plus two flags that stop one-time start animations from repeating
// within a process.
class Game {
public:
    // The game's page in the store, shared by the share text and the rate button.
    // A build setting (PRISMO_STORE_LINK).
    static constexpr const char* kStorePageLink = PRISMO_STORE_LINK;

    static std::shared_ptr<Game> getInstance();

    // The best score of a game mode (only mode 0 is played); 0 when none is stored.
    static int getScore(int mode);
    // Stores unconditionally: callers compare with the best score first.
    static void setScore(int score, int mode);
    static int getCoins();
    // Spends with a negative delta; the balance never goes below zero.
    static void addCoins(int delta);
    // How many times the game has been started.
    static int getSession();
    static std::string getShareText();
    // Runs its own copy of `action` on `node` and on every node below it, all
    // starting together (fading a composite sprite as one).
    static void runRecursiveAction(engine::Node* node, engine::Action* action);

    // A ball's colour by its level; white for a fresh ball and any unknown level.
    static engine::Color3B getBallColorByLevel(int level);

    virtual ~Game() = default;
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // The loading screen has been shown in this process.
    virtual bool getDidShowLoading() const { return didShowLoading; }
    virtual void setDidShowLoading(bool value) { didShowLoading = value; }
    // The HUD logo has played its start animation in this process.
    virtual bool getDidSeeLogoAnimationStart() const { return didSeeLogoAnimationStart; }
    virtual void setDidSeeLogoAnimationStart(bool value) { didSeeLogoAnimationStart = value; }

    // The host reports that the game is closing. On the very first launch the
    // main scene, if it is running, sends its leave event.
    virtual void game_did_close();

private:
    Game() = default;

    bool didShowLoading = false;
    bool didSeeLogoAnimationStart = false;
};
