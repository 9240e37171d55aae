#pragma once

#include <string>

#include "engine/audio/null_audio_backend.h"
#include "engine/base/geometry.h"
#include "tests/support/director_fixture.h"
#include "tests/support/temp_dir.h"

class Gameplayb2d;

namespace prismo::test {

// A director running an empty scene, plus a writable directory and a resource root
// of the test's own: small plain pictures under every name the playfield loads,
// and a shape file of plain boxes. Sounds go to the recording backend with
// effects switched on, so a test can hear what was played.
class PlayfieldFixture : public DirectorFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Switches to the game's own built resources, as the program finds them on
    // this screen; false when they have not been built.
    bool useBuiltResources();
    // A gameplay layer of `size` in the running scene, not yet prepared.
    Gameplayb2d* addLayer(const engine::Size& size);
    // The paths of the effects played so far.
    std::vector<std::string> played() const;

    TempDir dir;
    engine::NullAudioBackend* audio = nullptr;
};

}  // namespace prismo::test
