#pragma once

// What the player record needs of the main scene's layer when the host closes
// the game: the layer sends its game-over analytics as a leave event.
class MainSceneLeaveListener {
public:
    // Tag of the main scene's layer in the running scene.
    static constexpr int kMainSceneLayerTag = 11247;

    virtual ~MainSceneLeaveListener() = default;
    virtual void sendAnalitycsOnGameOver(bool leaving) = 0;
};
