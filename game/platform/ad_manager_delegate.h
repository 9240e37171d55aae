#pragma once

// What a rewarded video is watched for. The manager's type is 0 until the
// first request.
enum WATCH_VIDEO_TYPE {
    VIDEO_TYPE_NONE = 1,
    VIDEO_TYPE_ADDITIONAL_BALLS = 2,
    VIDEO_TYPE_CONTINUE = 3,
    VIDEO_TYPE_SHOP = 4,
};

// The host's report on a video. Reports with other numbers are ignored.
enum WATCH_VIDEO_STATE {
    VIDEO_STATE_COMPLETED = 0,
    // Both end without reward; only an incomplete one declines a continue.
    VIDEO_STATE_INCOMPLETE = 1,
    VIDEO_STATE_ENDED = 2,
    VIDEO_STATE_AVAILABLE = 5,
};

// Hears what became of the rewarded video; the main scene grants the rewards.
class AdManagerDelegate {
public:
    virtual ~AdManagerDelegate() = default;

    virtual void ad_video_didchange_state(WATCH_VIDEO_TYPE /*type*/, WATCH_VIDEO_STATE /*state*/) {}
};
