#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/base/ref.h"
#include "engine/base/ref_ptr.h"
#include "engine/render/image.h"
#include "engine/scene/render_texture.h"

namespace engine {
class Node;
}
class SPGifPreviewSprite;

// Captures a node of the running game ten times a second into small off-screen
// pictures (15 % of the node's size), keeping either the last few seconds (a rolling
// window) or stretches added on demand. The pictures feed the animated preview.
class SPGifRecordInstance : public engine::Ref {
public:
    using SaveCallback = std::function<void(bool saved, const std::string& path)>;
    using Frames = std::vector<engine::RefPtr<engine::RenderTexture>>;

    // Seconds between two frames.
    static constexpr float kRecordInterval = 0.1f;
    // Share of the target's size a frame has (times the quality scale).
    static constexpr float kFrameScale = 0.15f;
    static constexpr const char* kShareFileName = "gifshare_x.gif";

    static std::shared_ptr<SPGifRecordInstance> getInstance();
    // Drops the recorder with its frames and schedules; the game keeps one.
    static void destroyInstance();

    ~SPGifRecordInstance() override;

    // Takes one frame; `dt` -1 is an explicit request, which alone counts in manual mode.
    void recording(float dt);
    // Starts a rolling recording (now, or after `delay` seconds).
    void start(float delay);
    // Ends the recording (now, or after `delay` seconds).
    void stop(float delay);
    // Records `seconds` more, appended to the frames, while the total stays under the limit.
    void start_resume(float seconds);
    void update_start_resume(float dt);
    void clear();

    // The frames as pictures, the right way up.
    std::vector<engine::RefPtr<engine::Image>> getFrames() const;
    const Frames& getTextures() const { return frames_; }
    // A looping preview of the frames, or none without frames.
    SPGifPreviewSprite* getPreviewSprite() const;
    // Tells `callback` where the share file goes: the writable directory's
    // "gifshare_x.gif" when there are frames, or failure and "" without.
    void save(const SaveCallback& callback) const;

    bool isRecording() const { return recording_; }
    void setRecording(bool recording) { recording_ = recording; }
    bool isRolling() const { return rolling_; }
    bool getDebugOnStop() const { return debugOnStop_; }
    void setDebugOnStop(bool debug) { debugOnStop_ = debug; }
    bool isManual() const { return manual_; }
    void setManual(bool manual) { manual_ = manual; }
    float getRecordDuration() const { return recordDuration_; }
    void setRecordDuration(float seconds) { recordDuration_ = seconds; }
    float getFpsScale() const { return fpsScale_; }
    void setFpsScale(float scale) { fpsScale_ = scale; }
    float getQualityScale() const { return qualityScale_; }
    void setQualityScale(float scale) { qualityScale_ = scale; }
    float getResumeTimeLeft() const { return resumeTimeLeft_; }
    float getResumeTotal() const { return resumeTotal_; }
    float getResumeLimit() const { return resumeLimit_; }
    const engine::Size& getRecordScreenSize() const { return recordScreenSize_; }
    void setRecordScreenSize(const engine::Size& size) { recordScreenSize_ = size; }
    const engine::Vec2& getRecordPosition() const { return recordPosition_; }
    void setRecordPosition(const engine::Vec2& position) { recordPosition_ = position; }
    // The node captured (none: the running scene) and one drawn over it in each frame.
    // Both are held while set.
    engine::Node* getRecordTarget() const { return recordTarget_.get(); }
    void setRecordTarget(engine::Node* node) { recordTarget_ = node; }
    engine::Node* getRecordHud() const { return recordHud_.get(); }
    void setRecordHud(engine::Node* node) { recordHud_ = node; }

private:
    SPGifRecordInstance() = default;
    void showDebugPreview();

    bool recording_ = false;
    bool rolling_ = true;
    bool debugOnStop_ = false;
    bool manual_ = false;
    float recordDuration_ = 3.f;
    float fpsScale_ = 1.f;
    float qualityScale_ = 1.f;
    float resumeTimeLeft_ = 0.f;
    float resumeTotal_ = 0.f;
    float resumeLimit_ = 6.f;
    engine::Size recordScreenSize_;
    engine::Vec2 recordPosition_;
    engine::RefPtr<engine::Node> recordTarget_;
    engine::RefPtr<engine::Node> recordHud_;
    Frames frames_;
};
