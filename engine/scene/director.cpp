#include "engine/scene/director.h"

#include "engine/action/action_manager.h"
#include "engine/base/autorelease_pool.h"
#include "engine/input/event_dispatcher.h"
#include "engine/io/atomic_file.h"
#include "engine/io/http_client.h"
#include "engine/io/user_default.h"
#include "engine/platform/gl_view.h"
#include "engine/render/null/null_backend.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"
#include "engine/scene/scheduler.h"
#include "engine/scene/transition_scene.h"

namespace engine {

Director* Director::getInstance()
{
    // Never destroyed: nodes alive at exit still reach their services through it.
    static Director* instance = new Director();
    return instance;
}

Director::Director()
{
    scheduler_ = new Scheduler();
    scheduler_->release();  // the RefPtr holds the one reference
    actionManager_ = new ActionManager();
    actionManager_->release();
    eventDispatcher_ = new EventDispatcher();
    eventDispatcher_->release();
    renderer_ = std::make_unique<Renderer>(std::make_unique<NullBackend>());
    ActionManager* actions = actionManager_.get();
    scheduler_->scheduleUpdate([actions](float dt) { actions->update(dt); }, actions,
                               Scheduler::PRIORITY_SYSTEM, false);
}

Director::~Director() = default;

void Director::reset()
{
    // Requests on their way are cancelled; their callbacks never run.
    HttpClient::destroyInstance();
    purge();
    eventDispatcher_->removeAllEventListeners();
    eventDispatcher_->cancelAllTouches();
    eventDispatcher_->dispatchQueued();  // drop what the host queued, into no listeners
    eventDispatcher_->setEnabled(true);
    eventDispatcher_->setRunningScene(nullptr);
    actionManager_->removeAllActions();
    scheduler_->unscheduleAll();
    scheduler_->setTimeScale(1.f);
    AutoreleasePool::getInstance().clear();
    renderer_->setBackend(std::make_unique<NullBackend>());
    renderer_->resetStats();
    view_.reset();
    contentScaleFactor_ = 1.f;
    animationInterval_ = 1.0 / 60.0;
    animating_ = true;
    paused_ = false;
    endRequested_ = false;
    ended_ = false;
    totalFrames_ = 0;
    deltaTime_ = 0.f;
    // Objects released above may have autoreleased others while going.
    AutoreleasePool::getInstance().clear();
}

// --- scenes ------------------------------------------------------------------------

void Director::setRunning(Scene* scene)
{
    runningScene_ = scene;
    eventDispatcher_->setRunningScene(scene);
}

void Director::runWithScene(Scene* scene)
{
    if (!scene) return;
    if (runningScene_ || nextScene_) {
        replaceScene(scene);
        return;
    }
    scenes_.emplace_back(scene);
    nextScene_ = scene;
    sendCleanupToScene_ = false;
    applySceneChange();
}

void Director::pushScene(Scene* scene)
{
    if (!scene) return;
    if (!runningScene_ && !nextScene_) {
        runWithScene(scene);
        return;
    }
    sendCleanupToScene_ = false;
    scenes_.emplace_back(scene);
    nextScene_ = scene;
}

void Director::popScene()
{
    if (scenes_.empty()) return;
    scenesToRelease_.push_back(scenes_.back());
    scenes_.pop_back();
    if (scenes_.empty()) {
        end();
        return;
    }
    sendCleanupToScene_ = true;
    nextScene_ = scenes_.back();
}

void Director::popToRootScene()
{
    if (scenes_.size() <= 1) return;
    // The scenes between the root and the running one never ran again; they just go.
    while (scenes_.size() > 2) {
        RefPtr<Scene> dropped = scenes_[scenes_.size() - 2];
        scenes_.erase(scenes_.end() - 2);
        dropped->cleanup();
        scenesToRelease_.push_back(dropped);
    }
    popScene();
}

void Director::replaceScene(Scene* scene)
{
    if (!scene) return;
    if (scenes_.empty()) {
        runWithScene(scene);
        return;
    }
    if (scene == scenes_.back().get()) return;
    // A scene that was waiting to come in and is replaced before it did simply goes.
    scenesToRelease_.push_back(scenes_.back());
    scenes_.back() = scene;
    sendCleanupToScene_ = true;
    nextScene_ = scene;
}

void Director::applySceneChange()
{
    if (!nextScene_) return;
    RefPtr<Scene> next = nextScene_;
    nextScene_.reset();
    if (next == runningScene_.get()) return;

    auto* transition = dynamic_cast<TransitionScene*>(next.get());
    if (RefPtr<Scene> old = runningScene_) {
        const bool stillStacked = std::find_if(scenes_.begin(), scenes_.end(), [&](const RefPtr<Scene>& s) {
                                      return s.get() == old.get();
                                  }) != scenes_.end();
        const bool cleanup = sendCleanupToScene_ || !stillStacked;
        if (transition && old.get() != transition->getInScene()) {
            // The transition keeps showing the old scene and lets it go at the handover.
            transition->setOutgoingScene(old.get(), cleanup);
        } else {
            old->onExitTransitionDidStart();
            old->onExit();
            if (cleanup) old->cleanup();
        }
    }
    setRunning(next.get());
    // A transition's incoming scene has been running since the transition began.
    if (!next->isRunning()) {
        next->onEnter();
        next->onEnterTransitionDidFinish();
    }
}

void Director::releasePendingScenes()
{
    // Scenes dropped this frame that are still running (popped or replaced while shown)
    // leave here if the change did not already take them out.
    std::vector<RefPtr<Scene>> pending;
    pending.swap(scenesToRelease_);
    auto* transition = dynamic_cast<TransitionScene*>(runningScene_.get());
    for (const RefPtr<Scene>& scene : pending) {
        if (scene.get() == runningScene_.get()) continue;
        if (transition && scene.get() == transition->getOutScene()) continue;
        if (scene->isRunning()) {
            scene->onExitTransitionDidStart();
            scene->onExit();
            scene->cleanup();
        }
    }
    // The references go with `pending`.
}

// --- view --------------------------------------------------------------------------

void Director::setOpenGLView(GLView* view)
{
    view_ = view;
}

Size Director::getWinSize() const
{
    if (view_) return view_->getDesignResolutionSize();
    return Size(GLView::kDefaultWidth, GLView::kDefaultHeight);
}

Size Director::getWinSizeInPixels() const
{
    return getWinSize() * contentScaleFactor_;
}

Size Director::getVisibleSize() const
{
    if (view_) return view_->getVisibleSize();
    return getWinSize();
}

Vec2 Director::getVisibleOrigin() const
{
    if (view_) return view_->getVisibleOrigin();
    return Vec2();
}

void Director::setContentScaleFactor(float scale)
{
    if (scale > 0.f) contentScaleFactor_ = scale;
}

// --- the loop ----------------------------------------------------------------------

void Director::setAnimationInterval(double seconds)
{
    if (seconds > 0.0) animationInterval_ = seconds;
}

void Director::stopAnimation()
{
    animating_ = false;
}
void Director::startAnimation()
{
    animating_ = true;
}
void Director::pause()
{
    paused_ = true;
}
void Director::resume()
{
    paused_ = false;
}

void Director::setInputEnabled(bool enabled)
{
    eventDispatcher_->setEnabled(enabled);
}
bool Director::isInputEnabled() const
{
    return eventDispatcher_->isEnabled();
}

void Director::end()
{
    endRequested_ = true;
}

void Director::purge()
{
    nextScene_.reset();
    if (runningScene_) {
        RefPtr<Scene> running = runningScene_;
        running->onExitTransitionDidStart();
        running->onExit();
        running->cleanup();
    }
    setRunning(nullptr);
    // Scenes waiting below never run again.
    for (const RefPtr<Scene>& scene : scenes_) scene->cleanup();
    scenes_.clear();
    releasePendingScenes();
    scenesToRelease_.clear();
}

void Director::drawScene()
{
    FrameSetup setup;
    if (view_) {
        setup.surfacePixels = view_->getFrameSize();
        setup.viewport = view_->getViewPortRect();
        setup.worldPoints = view_->getDesignResolutionSize();
    } else {
        setup.surfacePixels = getWinSize();
        setup.viewport = Rect(Vec2(), getWinSize());
        setup.worldPoints = getWinSize();
    }
    renderer_->beginFrame(setup);
    ClearCommand clear;
    clear.color = setup.clearColor;
    clear.clearStencil = true;
    renderer_->addClear(clear);
    if (runningScene_) runningScene_->visit(*renderer_, AffineTransform::identity(), 0);
    renderer_->endFrame();
    if (view_) view_->swapBuffers();
}

void Director::mainLoop(float dt)
{
    if (ended_) return;
    if (endRequested_) {
        purge();
        ended_ = true;
        AutoreleasePool::getInstance().clear();
        UserDefault::flushInstanceIfDirty();
        syncPendingDirectories();
        return;
    }
    if (!animating_) {
        // In the background nothing is drawn, but what the game let go of and the
        // settings it saved on the way out must not wait for the next frame.
        AutoreleasePool::getInstance().clear();
        UserDefault::flushInstanceIfDirty();
        syncPendingDirectories();
        return;
    }

    inLoop_ = true;
    deltaTime_ = dt;
    // A change asked for outside the loop shows from this frame on.
    applySceneChange();
    eventDispatcher_->dispatchQueued();
    HttpClient::dispatchInstanceResponses();
    if (!paused_) scheduler_->update(dt);
    applySceneChange();
    drawScene();
    releasePendingScenes();
    ++totalFrames_;
    inLoop_ = false;
    AutoreleasePool::getInstance().clear();
    // Settings changed during the frame reach the disk before the next one.
    UserDefault::flushInstanceIfDirty();
    // One folder sync for every file this frame wrote.
    syncPendingDirectories();
}

void Director::setRenderBackend(std::unique_ptr<RenderBackend> backend)
{
    renderer_->setBackend(std::move(backend));
}

}  // namespace engine
