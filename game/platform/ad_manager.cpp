/*
 * Passes video requests to the platform and routes its reports back to one delegate. Requests
 * store their type in currentType_, because a report carries only a tag and a state. Both the
 * callback set at creation and the one given with each show end in callback_ad_video, which
 * restores the sound, tells the delegate and logs watched videos.
 */
#include "game/platform/ad_manager.h"

#include "engine/audio/audio_engine.h"
#include "game/platform/analytics_logger.h"
#include "game/platform/platform_manager.h"

namespace {
std::shared_ptr<AdManager> adManagerInstance;
}

std::shared_ptr<AdManager> AdManager::getInstance()
{
    if (!adManagerInstance) {
        // The constructor is private, so make_shared could not reach it.
        adManagerInstance.reset(new AdManager());
        // The callback keeps the manager alive for the process, as the slot does.
        PlatformManager::setCallBack([manager = adManagerInstance](const char* tag, int state) {
            manager->callback_ad_video(tag, state);
        });
    }
    return adManagerInstance;
}

bool AdManager::is_available_VideoAd() const
{
    return PlatformManager::isHeyzapAvalaible();
}

void AdManager::fetch_VideoAd(WATCH_VIDEO_TYPE type)
{
    if (is_available_VideoAd()) {
        // Runs synchronously: the delegate hears of the video before this function returns.
        callback_ad_video("", VIDEO_STATE_AVAILABLE);
        return;
    }
    currentType_ = type;
    PlatformManager::fetchVideoAds();
}

void AdManager::show_VideoAd(WATCH_VIDEO_TYPE type)
{
    // Stored before the host is called, so a report made during that call already finds the new
    // type.
    currentType_ = type;
    // Sound comes back only on a completed, incomplete or ended report, so pausing with no video
    // ready could leave the game silent.
    if (is_available_VideoAd()) {
        auto* audio = engine::AudioEngine::getInstance();
        audio->pauseBackgroundMusic();
        audio->pauseAllEffects();
    }
    auto self = getInstance();
    PlatformManager::showVideoAds(
        [self](const char* tag, int state) { self->callback_ad_video(tag, state); });
}

void AdManager::callback_ad_video(const char* /*tag*/, int state)
{
    // The delegate fetches the next video from inside its call, which may
    // change the current type; the report belongs to the type it came for.
    const WATCH_VIDEO_TYPE type = currentType_;
    switch (state) {
        case VIDEO_STATE_COMPLETED:
            // Resuming comes before the delegate is told, so a pause the delegate makes in its
            // reaction is not undone.
            resumeAudio();
            tellDelegate(type, VIDEO_STATE_COMPLETED);
            // Only these two types are logged; a completed shop video reaches the delegate but
            // leaves no event.
            if (type == VIDEO_TYPE_ADDITIONAL_BALLS)
                AnalyticsLogger::getInstance()->logEvent("AD_STATS", "VIDEO_AD_BALL", "Watched", 0);
            else if (type == VIDEO_TYPE_CONTINUE)
                AnalyticsLogger::getInstance()->logEvent("AD_STATS", "VIDEO_AD_CONTINUE", "Watched", 0);
            break;
        case VIDEO_STATE_INCOMPLETE:
        case VIDEO_STATE_ENDED:
            resumeAudio();
            tellDelegate(type, static_cast<WATCH_VIDEO_STATE>(state));
            break;
        case VIDEO_STATE_AVAILABLE:
            tellDelegate(type, VIDEO_STATE_AVAILABLE);
            break;
        default:
            break;
    }
}

void AdManager::resumeAudio()
{
    auto* audio = engine::AudioEngine::getInstance();
    audio->resumeBackgroundMusic();
    audio->resumeAllEffects();
}

void AdManager::tellDelegate(WATCH_VIDEO_TYPE type, WATCH_VIDEO_STATE state)
{
    if (delegate_) delegate_->ad_video_didchange_state(type, state);
}
