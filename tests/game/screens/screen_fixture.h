#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/null_audio_backend.h"
#include "engine/base/geometry.h"
#include "engine/input/event_dispatcher.h"
#include "tests/game/platform/recording_host.h"
#include "tests/support/director_fixture.h"
#include "tests/support/temp_dir.h"

namespace engine {
class Node;
}

namespace prismo::test {

// A director running an empty scene on the null renderer with the game's built
// pictures and fonts, a writable directory of the test's own (settings, shop
// file), the recording audio backend with effects on, and a recording host whose
// network and video answers a test sets. Touches go through the engine's queue and
// reach the scene in the next frame, as a finger's would.
class ScreenFixture : public DirectorFixture {
protected:
    using Phase = engine::EventDispatcher::TouchPhase;

    void SetUp() override;
    void TearDown() override;

    // One touch event at a world point, then one frame.
    void touch(Phase phase, const engine::Vec2& at, int id = 0);
    // Down and up at the same point in two frames.
    void tap(const engine::Vec2& at, int id = 0);
    // Runs frames for `seconds` of the fixed step.
    void run(float seconds);

    void setNetwork(bool on) { host->answers["checkForInternetConnection"] = on; }
    void setVideoReady(bool ready) { host->answers["isHeyzapAvailable"] = ready; }

    // The paths of the effects played so far.
    std::vector<std::string> played() const;

    TempDir dir;
    engine::NullAudioBackend* audio = nullptr;
    std::shared_ptr<RecordingHost> host;
};

// A node behind everything that claims every touch it is offered and counts them:
// what a button lets through lands here.
class TouchBackstop {
public:
    explicit TouchBackstop(engine::Node* parent, int z = -100);
    int began() const { return *began_; }

private:
    std::shared_ptr<int> began_ = std::make_shared<int>(0);
};

}  // namespace prismo::test
