#pragma once

#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/base/ref_ptr.h"
#include "engine/render/image.h"
#include "engine/scene/node.h"
#include "game/recording/sp_gif_record_instance.h"

class SPGifPreviewSprite;

// How the rest of the game configures and reads the frame recorder. The game never
// records: `start`, `start_resume` and `stop` are left without effect here, so the frame
// list stays empty unless a caller drives the recorder itself.
class SPGifRecord {
public:
    static void setRecordDuration(float seconds);
    static void setRecordFPS_Scale(float factor);
    static void setRecordQuality_Scale(float factor);
    static void setRecordScreenSize(const engine::Size& size);
    static void setRecordPosition(const engine::Vec2& position);
    static void setRecordTarget(engine::Node* node);
    static void setRecordHud(engine::Node* node);
    static void setRecordDebugOnStop(bool debug);

    static float getRecordDuration();
    static engine::Size getRecordSize();
    static float getRecordInterval() { return SPGifRecordInstance::kRecordInterval; }
    static bool isRecording();
    static bool isPreviewAvailable();

    static std::vector<engine::RefPtr<engine::Image>> getFrames();
    static const SPGifRecordInstance::Frames& getTextures();
    static SPGifPreviewSprite* getPreviewSprite();
    static void save(const SPGifRecordInstance::SaveCallback& callback);
    static void clear();

    // Manual mode: frames are taken only by `schedule_record_manual`, which `callback`
    // (scheduled on `node` every 0.1 s under `key`) is expected to call.
    static void setRecordManualScheduler(const engine::Node::ScheduleCallback& callback,
                                         const std::string& key, engine::Node* node);
    static void unsetRecordManualScheduler(const std::string& key, engine::Node* node);
    static void schedule_record_manual();
    static void schedule_once(const engine::Node::ScheduleCallback& callback, const std::string& key,
                              engine::Node* node, float delay);

    static void start(float delay);
    static void start_resume(float seconds);
    static void stop(float delay);
};
