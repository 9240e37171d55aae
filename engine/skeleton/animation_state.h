#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Animation;
class Skeleton;
class SkeletonData;

// One animation playing (or queued) on a track.
struct TrackEntry {
    int track = 0;
    const Animation* animation = nullptr;
    bool loop = false;
    // Seconds to wait before it starts: after the entry before it completes, or from
    // now on an empty track.
    float delay = 0.f;
    // Seconds played. Kept in double so that a long loop does not drift under the
    // fixed step.
    double time = 0.0;
    // How many times it has completed (every loop of a looping entry counts).
    int completions = 0;

    const std::string& getAnimationName() const;
};

// The tracks of one skeleton. While any track plays, each frame the skeleton starts from
// its setup pose and the tracks are applied in order, so a higher track wins where both
// key the same property and whatever no track keys stays in the setup pose. With every
// track empty the skeleton keeps the pose it has.
class AnimationState {
public:
    using CompleteListener = std::function<void(const TrackEntry& entry)>;

    // Tracks are numbered from 0; a few are plenty, and a stray huge number must not
    // allocate millions of them.
    static constexpr int kMaxTracks = 16;

    explicit AnimationState(const SkeletonData& data);

    // Plays `name` on `track` at once, dropping what played or waited there. False (and
    // one log line) for an animation the skeleton does not have or a track outside
    // 0..kMaxTracks-1; nothing changes then.
    bool setAnimation(int track, const std::string& name, bool loop);
    // Queues `name` to play `delay` seconds after the last entry of the track completes
    // (after `delay` seconds on an empty track). False and one log line for an unknown name.
    bool addAnimation(int track, const std::string& name, bool loop, float delay);
    void clearTracks();
    void clearTrack(int track);
    // The entry playing on `track`; null when none is.
    const TrackEntry* getCurrent(int track) const;
    std::size_t getTrackCount() const { return tracks_.size(); }

    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }

    // Called each time an entry completes, after the frame's state has been updated; it
    // may set or add animations.
    void setCompleteListener(CompleteListener listener) { listener_ = std::move(listener); }

    // Advances every track by `dt` seconds times the time scale and tells the listener of
    // the entries that completed.
    void update(float dt);
    // Poses the skeleton: setup pose, then every track in order.
    void apply(Skeleton& skeleton) const;

private:
    struct Track {
        bool hasCurrent = false;
        TrackEntry current;
        std::vector<TrackEntry> queue;
        // Once armed, the first queued entry starts when `untilNext` runs out.
        bool armed = false;
        double untilNext = 0.0;
    };

    const Animation* find(const std::string& name) const;
    bool validTrack(int track) const;
    Track& track(int index);
    static void advance(Track& track, double dt, std::vector<TrackEntry>& completed);
    static void startNext(Track& track);

    const SkeletonData& data_;
    std::vector<Track> tracks_;
    float timeScale_ = 1.f;
    CompleteListener listener_;
};

}  // namespace engine
