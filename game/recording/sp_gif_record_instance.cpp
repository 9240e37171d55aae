/*
 * Runs timers that capture a node into small render textures and collects them in one frame list,
 * which the picture, preview and save methods read. A normal start clears the list and keeps a
 * rolling window, while start_resume appends stretches without dropping old frames. Both use the
 * same capture timer, so the two modes differ mainly in the rolling_ and recording_ flags. Each
 * timer is registered on the scheduler for this object under its own key, and the destructor
 * removes them all.
 */
#include "game/recording/sp_gif_record_instance.h"

#include "engine/io/file_utils.h"
#include "engine/render/renderer.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/scene/scheduler.h"
#include "engine/scene/sprite.h"
#include "game/recording/sp_gif_preview_sprite.h"

using engine::Director;
using engine::Size;
using engine::Vec2;

namespace {

// Returned by reference so that getInstance can fill the slot and destroyInstance can empty it.
std::shared_ptr<SPGifRecordInstance>& instanceSlot()
{
    static std::shared_ptr<SPGifRecordInstance> instance;
    return instance;
}

const char* const kRecordingKey = "SPGifRecordInstance::recording";
const char* const kStartKey = "SPGifRecordInstance::start";
const char* const kStopKey = "SPGifRecordInstance::stop";
const char* const kResumeKey = "SPGifRecordInstance::update_start_resume";

constexpr int kDebugPreviewZ = 999;
constexpr int kDebugBackingZ = 998;

engine::Scheduler* scheduler()
{
    return Director::getInstance()->getScheduler();
}

}  // namespace

// Creates the recorder on demand. The deleter calls release() because the object is
// reference-counted, and a plain delete would bypass that count.
std::shared_ptr<SPGifRecordInstance> SPGifRecordInstance::getInstance()
{
    auto& slot = instanceSlot();
    if (!slot)
        slot = std::shared_ptr<SPGifRecordInstance>(
            new SPGifRecordInstance(), [](SPGifRecordInstance* recorder) { recorder->release(); });
    return slot;
}

// Only the slot's share is dropped: if a caller still holds a pointer from getInstance, the
// recorder lives until that one goes too.
void SPGifRecordInstance::destroyInstance()
{
    instanceSlot().reset();
}

// The timer callbacks capture a bare `this`, so none may remain scheduled once the object is gone.
SPGifRecordInstance::~SPGifRecordInstance()
{
    scheduler()->unscheduleAllForTarget(this);
}

// A call made while a delayed start is pending cancels the wait and starts at once, whatever its
// own delay. If a recording is already running, its frames are kept and no second timer is added.
void SPGifRecordInstance::start(float delay)
{
    if (scheduler()->isScheduled(kStartKey, this)) {
        scheduler()->unschedule(kStartKey, this);
    } else if (delay > 0.f) {
        scheduler()->schedule([this](float) { start(0.f); }, this, 0.f, 0, delay, false, kStartKey);
        return;
    }
    rolling_ = true;
    if (recording_) return;
    frames_.clear();
    recording_ = true;
    scheduler()->schedule([this](float dt) { recording(dt); }, this, kRecordInterval, false, kRecordingKey);
}

// Works like start: a call during a pending delayed stop ends the recording immediately. The
// frames stay in the list, so a preview can still be made afterwards.
void SPGifRecordInstance::stop(float delay)
{
    if (!recording_) return;
    if (scheduler()->isScheduled(kStopKey, this)) {
        scheduler()->unschedule(kStopKey, this);
    } else if (delay > 0.f) {
        scheduler()->schedule([this](float) { stop(0.f); }, this, 0.f, 0, delay, false, kStopKey);
        return;
    }
    recording_ = false;
    scheduler()->unschedule(kRecordingKey, this);
    if (debugOnStop_) showDebugPreview();
}

void SPGifRecordInstance::showDebugPreview()
{
    engine::Scene* scene = Director::getInstance()->getRunningScene();
    SPGifPreviewSprite* preview = getPreviewSprite();
    // Stopped before the first frame: there is nothing to look at, so nothing is shown.
    if (!scene || !preview) return;
    const Size size = preview->getContentSize();
    // Puts the preview in the top left corner with a small gap. For a 100 x 60 preview in a scene
    // 600 high, the centre is at (55, 567), which leaves 5 units on the left and 3 above.
    const Vec2 at(size.width * 0.55f, scene->getContentSize().height - size.height * 0.55f);
    preview->setPosition(at);
    scene->addChild(preview, kDebugPreviewZ);
    engine::Sprite* backing = engine::Sprite::create();
    backing->setTextureRect(engine::Rect(Vec2(), size));
    backing->setColor(engine::Color3B::BLACK);
    backing->setPosition(at);
    // Slightly larger than the preview and one layer below it, so a thin black rim shows around
    // the picture.
    backing->setScale(1.01f);
    scene->addChild(backing, kDebugBackingZ);
}

// The limit is tested before `seconds` is added, so the total may end above it: with 5 s used and
// a limit of 6, a call for 3 s is accepted and brings it to 8, and the next call is refused. A
// call during a running stretch lengthens it and reuses its timers.
void SPGifRecordInstance::start_resume(float seconds)
{
    if (recording_ || resumeTotal_ >= resumeLimit_) return;
    rolling_ = false;
    resumeTotal_ += seconds;
    resumeTimeLeft_ += seconds;
    if (!scheduler()->isScheduled(kResumeKey, this))
        scheduler()->schedule([this](float dt) { update_start_resume(dt); }, this, 1.f / 60.f, false,
                              kResumeKey);
    if (!scheduler()->isScheduled(kRecordingKey, this))
        scheduler()->schedule([this](float dt) { recording(dt); }, this, kRecordInterval, false,
                              kRecordingKey);
}

// Counts the stretch down. start_resume does not set recording_, so stop() normally returns early
// here and the capture timer has to be removed separately.
void SPGifRecordInstance::update_start_resume(float dt)
{
    if (resumeTimeLeft_ - dt <= 0.f) {
        resumeTimeLeft_ = 0.f;
        stop(0.f);
        scheduler()->unschedule(kRecordingKey, this);
        scheduler()->unschedule(kResumeKey, this);
        return;
    }
    resumeTimeLeft_ -= dt;
}

// Zeroing the time left also ends a stretch in progress: the next update_start_resume tick finds
// nothing left and removes both timers.
void SPGifRecordInstance::clear()
{
    if (recording_) stop(0.f);
    frames_.clear();
    resumeTimeLeft_ = 0.f;
    resumeTotal_ = 0.f;
}

// Renders the target, then the HUD node over it, into a new texture and appends it. Any missing or
// zero-sized input skips the frame without touching the list.
void SPGifRecordInstance::recording(float dt)
{
    if (manual_ && !(dt == -1.f && recording_)) return;
    Director* director = Director::getInstance();
    engine::Node* target = recordTarget_ ? recordTarget_.get() : director->getRunningScene();
    // A target set by the caller is held even after it leaves the scene tree, so its parent is
    // checked. The running scene is itself the root and is exempt.
    if (!target || (recordTarget_ && !recordTarget_->getParent())) return;

    const Size content = target->getContentSize();
    // Both sizes are divisors below, so zero must be ruled out first.
    if (content.width <= 0.f || content.height <= 0.f) return;
    const float q = qualityScale_ * kFrameScale;
    // The captured share of the target, in percent: the asked-for area, or its box.
    Vec2 percent(recordScreenSize_.width * 100.f / content.width,
                 recordScreenSize_.height * 100.f / content.height);
    // Only when both sides are zero does the bounding box take over. It includes the node's own
    // scale, so a node scaled to 0.5 gives 50 percent.
    if (percent.x == 0.f && percent.y == 0.f) {
        const engine::Rect box = target->getBoundingBox();
        percent = Vec2(box.size.width * 100.f / content.width, box.size.height * 100.f / content.height);
    }
    // For content 1000 wide, an asked-for width of 410 is 41 percent; at quality 1 that gives 0.15
    // * 1000 * 0.41 = 61.5, cut to 61 pixels.
    const int width = static_cast<int>(q * content.width * percent.x * 0.01f);
    const int height = static_cast<int>(q * content.height * percent.y * 0.01f);
    if (width <= 0 || height <= 0) return;
    engine::RenderTexture* frame = engine::RenderTexture::create(width, height);
    if (!frame) return;
    frame->setKeepMatrix(true);

    const Size pixels = director->getWinSizeInPixels();
    const Size visible = director->getVisibleSize();
    const Vec2 ratio(pixels.width / visible.width, pixels.height / visible.height);
    const engine::Rect full(0.f, 0.f, q * content.width * ratio.x, q * content.height * ratio.y);
    frame->setVirtualViewport(Vec2(q * recordPosition_.x, q * recordPosition_.y), full, full);

    frame->beginWithClear(0.f, 0.f, 0.f, 0.f, 0.5f);
    frame->visitNode(target);
    if (recordHud_) frame->visitNode(recordHud_.get());
    frame->end();
    director->getRenderer()->flush();

    frames_.emplace_back(frame);
    // The default 3 s at 0.1 s per frame gives a window of 30, so the 31st frame pushes out the
    // oldest. Resumed stretches have rolling_ off and skip this.
    const auto window = static_cast<std::size_t>(recordDuration_ / kRecordInterval);
    if (rolling_ && frames_.size() > window) frames_.erase(frames_.begin());
}

// Frames that yield no image are left out, so the result can be shorter than getTextures() and its
// indexes need not match.
std::vector<engine::RefPtr<engine::Image>> SPGifRecordInstance::getFrames() const
{
    std::vector<engine::RefPtr<engine::Image>> images;
    images.reserve(frames_.size());
    for (const auto& frame : frames_)
        if (engine::RefPtr<engine::Image> image = frame->newImage(true)) images.push_back(image);
    return images;
}

// The first frame sets the preview's size. Every call makes a new sprite, and the recorder keeps
// no pointer to it.
SPGifPreviewSprite* SPGifRecordInstance::getPreviewSprite() const
{
    if (frames_.empty()) return nullptr;
    SPGifPreviewSprite* preview =
        SPGifPreviewSprite::createWithSize(frames_.front()->getSprite()->getContentSize());
    if (preview) preview->setFrames(frames_);
    return preview;
}

// The callback runs before this method returns; an empty one makes the call do nothing.
void SPGifRecordInstance::save(const SaveCallback& callback) const
{
    if (!callback) return;
    if (frames_.empty()) {
        callback(false, std::string());
        return;
    }
    callback(true, engine::FileUtils::getInstance().getWritablePath() + kShareFileName);
}
