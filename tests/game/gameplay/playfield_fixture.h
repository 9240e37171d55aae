#pragma once

#include <string>

#include "engine/audio/null_audio_backend.h"
#include "engine/base/geometry.h"
#include "tests/support/director_fixture.h"
#include "tests/support/temp_dir.h"

class Ball;
class Gameplayb2d;
class SPPhysicsLayer;

namespace prismo::test {

// Points the engine at the game's own built resources, as the program finds them on
// this screen; false when they have not been built.
bool useBuiltGameResources();

// A director running an empty scene, plus a writable directory and a resource root
// of the test's own: small plain pictures under every name the playfield loads,
// and a shape file of plain boxes. Sounds go to the recording backend with
// effects switched on, so a test can hear what was played.
class PlayfieldFixture : public DirectorFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A gameplay layer of `size` in the running scene, not yet prepared.
    Gameplayb2d* addLayer(const engine::Size& size);
    // A ball as the playfield makes one: added to `layer`, placed, scaled (its
    // normal scale), then prepared.
    static Ball* addBall(SPPhysicsLayer* layer, const engine::Vec2& at, float scale = 0.5f);
    // The paths of the effects played so far.
    std::vector<std::string> played() const;

    TempDir dir;
    engine::NullAudioBackend* audio = nullptr;
};

}  // namespace prismo::test
