#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/render_types.h"
#include "engine/scene/node.h"
#include "engine/skeleton/animation_state.h"

namespace engine {

class Atlas;
class Skeleton;
class SkeletonData;

// A node that plays a skeleton's animations. The skeleton's origin is the node's origin;
// its attachments are drawn in slot order, tinted by the node's displayed colour and
// opacity. It advances every frame while it runs.
class SkeletonAnimation : public Node {
public:
    // On shared data, which must outlive the node (the node does not own it).
    static SkeletonAnimation* createWithData(const SkeletonData* data);
    // From a skeleton file and its atlas; the node owns what it reads. A file that does not
    // load logs one line and gives a node that draws nothing.
    static SkeletonAnimation* createWithJsonFile(const std::string& skeletonFile,
                                                 const std::string& atlasFile, float scale = 1.f);
    static SkeletonAnimation* createWithBinaryFile(const std::string& skeletonFile,
                                                   const std::string& atlasFile, float scale = 1.f);

    // False when the node holds no skeleton (its files did not load).
    bool isLoaded() const { return skeleton_ != nullptr; }
    const SkeletonData* getSkeletonData() const { return data_; }
    Skeleton* getSkeleton() { return skeleton_.get(); }
    AnimationState* getState() { return state_.get(); }

    // Tracks (see AnimationState). An unknown name logs one line and changes nothing.
    bool setAnimation(int track, const std::string& name, bool loop);
    bool addAnimation(int track, const std::string& name, bool loop, float delay = 0.f);
    void clearTracks();
    void clearTrack(int track);
    const TrackEntry* getCurrent(int track = 0) const;

    // Back to the setup pose of bones and slots at once.
    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();

    void setTimeScale(float scale);
    float getTimeScale() const;

    // Told each time an entry completes, every loop of a looping one included.
    void setCompleteListener(AnimationState::CompleteListener listener);

    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }

    // The box around the attachments of the current pose in the node's own space (the
    // node's scale and rotation are not applied), so callers size the node from it.
    Rect getBoundingBox() const override;

    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& transform, std::uint32_t flags) override;

protected:
    SkeletonAnimation();
    ~SkeletonAnimation() override;

private:
    bool initWithData(const SkeletonData* data);
    void refreshPose();

    std::unique_ptr<SkeletonData> ownedData_;
    const SkeletonData* data_ = nullptr;
    std::unique_ptr<Skeleton> skeleton_;
    std::unique_ptr<AnimationState> state_;
    BlendFunc blend_ = BlendFunc::ALPHA_PREMULTIPLIED;
    // Per-frame vertex storage, kept to spare allocations.
    std::vector<Quad> quads_;
};

}  // namespace engine
