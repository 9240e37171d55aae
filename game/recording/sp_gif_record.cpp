/*
 * Forwards every call to the one shared recorder, which is created by the first call that needs
 * it; no settings or frames are kept here. Setters change the recorder's fields, and getters read
 * its state and frame list. The manual-mode methods work on two things at once: the recorder's
 * manual flag and a timer on a node the caller supplies.
 */
#include "game/recording/sp_gif_record.h"

#include "game/recording/sp_gif_preview_sprite.h"

namespace {

// Looked up again for each call rather than cached, so a call made after destroyInstance gets a
// new recorder with default settings.
std::shared_ptr<SPGifRecordInstance> recorder()
{
    return SPGifRecordInstance::getInstance();
}

}  // namespace

void SPGifRecord::setRecordDuration(float seconds)
{
    recorder()->setRecordDuration(seconds);
}
void SPGifRecord::setRecordFPS_Scale(float factor)
{
    recorder()->setFpsScale(factor);
}
void SPGifRecord::setRecordQuality_Scale(float factor)
{
    recorder()->setQualityScale(factor);
}
void SPGifRecord::setRecordScreenSize(const engine::Size& size)
{
    recorder()->setRecordScreenSize(size);
}
void SPGifRecord::setRecordPosition(const engine::Vec2& position)
{
    recorder()->setRecordPosition(position);
}
void SPGifRecord::setRecordTarget(engine::Node* node)
{
    recorder()->setRecordTarget(node);
}
void SPGifRecord::setRecordHud(engine::Node* node)
{
    recorder()->setRecordHud(node);
}
void SPGifRecord::setRecordDebugOnStop(bool debug)
{
    recorder()->setDebugOnStop(debug);
}

float SPGifRecord::getRecordDuration()
{
    return recorder()->getRecordDuration();
}
engine::Size SPGifRecord::getRecordSize()
{
    return recorder()->getRecordScreenSize();
}
bool SPGifRecord::isRecording()
{
    return recorder()->isRecording();
}
// Depends on stored frames and not on isRecording, so it stays true after a stop until clear
// empties the list.
bool SPGifRecord::isPreviewAvailable()
{
    return !recorder()->getTextures().empty();
}

std::vector<engine::RefPtr<engine::Image>> SPGifRecord::getFrames()
{
    return recorder()->getFrames();
}
// The reference points into the recorder's own list. The recorder's static slot keeps the object
// alive after the temporary pointer here is gone, but the contents change with each capture or
// clear.
const SPGifRecordInstance::Frames& SPGifRecord::getTextures()
{
    return recorder()->getTextures();
}
// Null while there are no frames, so callers have to check the result.
SPGifPreviewSprite* SPGifRecord::getPreviewSprite()
{
    return recorder()->getPreviewSprite();
}
void SPGifRecord::save(const SPGifRecordInstance::SaveCallback& callback)
{
    recorder()->save(callback);
}
void SPGifRecord::clear()
{
    recorder()->clear();
}

// A null node still turns manual mode on; the caller then has to call schedule_record_manual by
// its own means.
void SPGifRecord::setRecordManualScheduler(const engine::Node::ScheduleCallback& callback,
                                           const std::string& key, engine::Node* node)
{
    recorder()->setManual(true);
    if (node) node->schedule(callback, SPGifRecordInstance::kRecordInterval, key);
}

// Needs the same key and node that were given to setRecordManualScheduler, otherwise that timer
// goes on running. Once the flag is off, the recorder's own timed captures count again.
void SPGifRecord::unsetRecordManualScheduler(const std::string& key, engine::Node* node)
{
    if (node && node->isScheduled(key)) node->unschedule(key);
    recorder()->setManual(false);
}

// -1 is the exact value recording() compares with to tell a request from a timer tick. In manual
// mode the recorder's recording flag must be on as well, or no frame is taken.
void SPGifRecord::schedule_record_manual()
{
    recorder()->recording(-1.f);
}

void SPGifRecord::schedule_once(const engine::Node::ScheduleCallback& callback, const std::string& key,
                                engine::Node* node, float delay)
{
    recorder()->setRecording(true);
    if (node) node->scheduleOnce(callback, delay, key);
    recorder()->setRecording(false);
}

// The game does not record; these keep their place for the screens that would.
void SPGifRecord::start(float /*delay*/) {}
void SPGifRecord::start_resume(float /*seconds*/) {}
void SPGifRecord::stop(float /*delay*/) {}
