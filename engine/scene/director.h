#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/base/ref_ptr.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class GLView;
class Node;
class RenderBackend;
class Renderer;
class Scene;
class Scheduler;

// Runs the scenes and the frame loop. One frame (`mainLoop`):
//   1. queued input is dispatched, then the HTTP replies that have arrived,
//   2. the scheduler runs with the frame's dt (the action manager first, then updates and timers),
//   3. a scene change asked for during the frame takes effect,
//   4. the running scene is visited and drawn through the renderer,
//   5. scenes replaced or popped during the frame are released,
//   6. the autorelease pool is drained,
//   7. the key-value store is written if the frame changed it.
class Director {
public:
    // The step of tests and headless runs.
    static constexpr float kFixedStep = 1.f / 60.f;

    static Director* getInstance();

    // Back to the state of a fresh process: scenes exited, cleaned up and released,
    // schedules, actions, listeners and queued input dropped, the pool drained, settings
    // and the view back to their defaults, the null renderer in place.
    void reset();

    // --- scenes -------------------------------------------------------------
    // Starts the first scene at once (it enters now). With a scene already running it
    // replaces it.
    void runWithScene(Scene* scene);
    // The pushed scene runs from the next change point; the current one waits below.
    void pushScene(Scene* scene);
    // Back to the scene below; popping the last one ends the run loop.
    void popScene();
    void popToRootScene();
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return runningScene_.get(); }
    std::size_t getSceneCount() const { return scenes_.size(); }

    // --- view ---------------------------------------------------------------
    // The view is retained; null goes back to a default headless view.
    void setOpenGLView(GLView* view);
    GLView* getOpenGLView() const { return view_.get(); }
    // The design size in points.
    Size getWinSize() const;
    Size getWinSizeInPixels() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // Pixels per point of the pictures loaded.
    void setContentScaleFactor(float scale);
    float getContentScaleFactor() const { return contentScaleFactor_; }

    // --- the loop -----------------------------------------------------------
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return animationInterval_; }
    // While stopped, `mainLoop` does nothing (the app is in the background).
    void stopAnimation();
    void startAnimation();
    bool isAnimating() const { return animating_; }
    // While paused, frames are drawn but the scheduler and actions stand still.
    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    // One frame with the given dt in seconds.
    void mainLoop(float dt);
    // Asks the run loop to end: the next frame exits every scene; then `isEnded` is true.
    void end();
    bool isEnded() const { return ended_; }
    bool isEndRequested() const { return endRequested_; }
    std::uint64_t getTotalFrames() const { return totalFrames_; }
    float getDeltaTime() const { return deltaTime_; }

    // Input dispatch on and off.
    void setInputEnabled(bool enabled);
    bool isInputEnabled() const;

    // --- services -----------------------------------------------------------
    EventDispatcher* getEventDispatcher() const { return eventDispatcher_.get(); }
    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actionManager_.get(); }
    Renderer* getRenderer() const { return renderer_.get(); }
    // Replaces the renderer's backend (the host installs gles2; tests keep null).
    void setRenderBackend(std::unique_ptr<RenderBackend> backend);

    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    // Draws the running scene as it stands, advancing nothing (a frame drawn twice, two
    // ways, for comparison); mainLoop's drawing step.
    void drawScene();

private:
    Director();
    ~Director();

    void applySceneChange();
    void purge();
    void releasePendingScenes();
    void setRunning(Scene* scene);

    RefPtr<Scheduler> scheduler_;
    RefPtr<ActionManager> actionManager_;
    RefPtr<EventDispatcher> eventDispatcher_;
    std::unique_ptr<Renderer> renderer_;
    RefPtr<GLView> view_;

    std::vector<RefPtr<Scene>> scenes_;
    RefPtr<Scene> runningScene_;
    RefPtr<Scene> nextScene_;
    bool sendCleanupToScene_ = false;
    std::vector<RefPtr<Scene>> scenesToRelease_;

    float contentScaleFactor_ = 1.f;
    double animationInterval_ = 1.0 / 60.0;
    bool animating_ = true;
    bool paused_ = false;
    bool endRequested_ = false;
    bool ended_ = false;
    bool inLoop_ = false;
    std::uint64_t totalFrames_ = 0;
    float deltaTime_ = 0.f;
};

}  // namespace engine
