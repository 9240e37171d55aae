#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

// Real sound through SDL_mixer: every effect on a channel of its own, one
// music stream. Opens the audio device in `open` and closes it when destroyed.
class SdlMixerAudioBackend : public AudioBackend {
public:
    // Turns a resource path into a file path; the identity when empty.
    using PathResolver = std::function<std::string(const std::string&)>;

    // None when no audio device can be opened (the reason is logged).
    static std::unique_ptr<SdlMixerAudioBackend> open(PathResolver resolver = {});
    ~SdlMixerAudioBackend() override;
    SdlMixerAudioBackend(const SdlMixerAudioBackend&) = delete;
    SdlMixerAudioBackend& operator=(const SdlMixerAudioBackend&) = delete;

    void preloadEffect(const std::string& path) override;
    void unloadEffect(const std::string& path) override;
    unsigned int playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned int id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override;

    void preloadBackgroundMusic(const std::string& path) override;
    void playBackgroundMusic(const std::string& path, bool loop) override;
    void stopBackgroundMusic(bool releaseData) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;
    void setBackgroundMusicVolume(float volume) override;

private:
    struct ChunkDeleter {
        void operator()(Mix_Chunk* chunk) const;
    };
    using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkDeleter>;
    struct Effect {
        ChunkPtr chunk;
        // Resampled copies by pitch in hundredths; SDL_mixer has no pitch control.
        std::map<int, ChunkPtr> pitched;
    };

    explicit SdlMixerAudioBackend(PathResolver resolver);
    Effect* effect(const std::string& path);
    Mix_Chunk* chunkAtPitch(Effect& effect, float pitch);
    ChunkPtr resample(const Mix_Chunk& source, float pitch) const;
    void applyChannelVolume(int channel);
    bool loadMusic(const std::string& path);

    PathResolver resolver_;
    int frequency_ = 0;
    unsigned short format_ = 0;
    int outputChannels_ = 0;
    std::map<std::string, Effect> effects_;
    std::vector<unsigned int> channelIds_;
    std::vector<float> channelGains_;
    unsigned int nextId_ = 1;
    float effectsVolume_ = 1.f;
    Mix_Music* music_ = nullptr;
    std::string musicPath_;
};

}  // namespace engine
