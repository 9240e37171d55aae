#pragma once

#include <cstdint>

#include "engine/base/ref_ptr.h"
#include "engine/scene/scene.h"

namespace engine {

// A scene that stands between two others while one hands over to the next: it draws
// the outgoing scene and the incoming one, which runs its entrance, and when that is done
// the incoming scene takes the transition's place. Run it with `replaceScene` or
// `pushScene`. Touches reach neither scene until the handover.
class TransitionScene : public Scene {
public:
    static TransitionScene* create(float duration, Scene* scene);

    // False without an incoming scene.
    virtual bool initWithDuration(float duration, Scene* scene);

    Scene* getInScene() const { return inScene_.get(); }
    Scene* getOutScene() const { return outScene_.get(); }
    float getDuration() const { return duration_; }
    bool isInSceneOnTop() const { return inSceneOnTop_; }

    // Hands over to the incoming scene; the transition's entrance calls it when done.
    void finish();

    // The Director gives the transition the scene that was running when it started: it
    // stays drawn until the handover and then exits, with its clean-up when `cleanup`.
    void setOutgoingScene(Scene* scene, bool cleanup);

    void onEnter() override;
    void onExit() override;
    void visit(Renderer& renderer, const AffineTransform& parentTransform,
               std::uint32_t parentFlags) override;

protected:
    TransitionScene() = default;

    void setInSceneOnTop(bool onTop) { inSceneOnTop_ = onTop; }

    RefPtr<Scene> inScene_;
    RefPtr<Scene> outScene_;
    float duration_ = 0.f;

private:
    bool inSceneOnTop_ = true;
    bool cleanupOutScene_ = true;
    bool finished_ = false;
};

}  // namespace engine
