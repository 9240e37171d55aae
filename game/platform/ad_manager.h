#pragma once

#include <memory>

#include "game/platform/ad_manager_delegate.h"

// The one way to the host's rewarded videos: asks whether one is ready,
// loads and shows them, remembers what the current one is for, silences the
// game while one plays and hands each of the host's reports to its delegate.
class AdManager {
public:
    // Created on first use; the host's video reports reach it from then on,
    // whether or not a show request is pending.
    static std::shared_ptr<AdManager> getInstance();

    virtual ~AdManager() = default;
    virtual AdManagerDelegate* getDelegate() const { return delegate_; }
    // Not owned; null for none.
    virtual void setDelegate(AdManagerDelegate* delegate) { delegate_ = delegate; }

    bool is_available_VideoAd() const;
    // With a video already ready, reports it available at once (the type of
    // the last request is kept); otherwise asks the host to load one for `type`.
    void fetch_VideoAd(WATCH_VIDEO_TYPE type);
    // The request goes to the host even with no video ready; its report
    // decides what follows. The game goes quiet only when a video will play.
    void show_VideoAd(WATCH_VIDEO_TYPE type);
    // One report of the host; the tag is not used.
    void callback_ad_video(const char* tag, int state);

    WATCH_VIDEO_TYPE getCurrentType() const { return currentType_; }

    AdManager(const AdManager&) = delete;
    AdManager& operator=(const AdManager&) = delete;

private:
    AdManager() = default;

    void resumeAudio();
    void tellDelegate(WATCH_VIDEO_TYPE type, WATCH_VIDEO_STATE state);

    WATCH_VIDEO_TYPE currentType_ = static_cast<WATCH_VIDEO_TYPE>(0);
    AdManagerDelegate* delegate_ = nullptr;
};
