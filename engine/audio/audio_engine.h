#pragma once

#include <memory>
#include <string>

#include "engine/audio/audio_backend.h"

namespace engine {

// The simple audio engine: short effects on many channels and one channel of
// background music. The game names files by resource path; the backend does
// the sound. Until a host installs a real backend it is silent.
class AudioEngine {
public:
    static AudioEngine* getInstance();

    // Replaces the sound system; a null argument installs a silent one. The
    // volumes set so far carry over to the new backend.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& getBackend() { return *backend_; }
    // Releases the sound system (closing the device) and goes silent.
    void end();

    void preloadEffect(const std::string& path);
    void unloadEffect(const std::string& path);
    // Pitch 1 is the recorded speed, pan runs from -1 (left) to 1 (right),
    // gain scales the effects volume. Returns the effect's id, 0 when nothing plays.
    unsigned int playEffect(const std::string& path, bool loop = false, float pitch = 1.f, float pan = 0.f,
                            float gain = 1.f);
    void stopEffect(unsigned int id);
    void stopAllEffects();
    void pauseAllEffects();
    // Resumes only the effects the last pause held.
    void resumeAllEffects();
    float getEffectsVolume() const { return effectsVolume_; }
    void setEffectsVolume(float volume);

    void preloadBackgroundMusic(const std::string& path);
    void playBackgroundMusic(const std::string& path, bool loop = false);
    // Keeps the loaded music for a later play unless `releaseData`.
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    // Music that was stopped (not paused) stays silent.
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying() const;
    float getBackgroundMusicVolume() const { return musicVolume_; }
    void setBackgroundMusicVolume(float volume);

private:
    AudioEngine();

    std::unique_ptr<AudioBackend> backend_;
    float effectsVolume_ = 1.f;
    float musicVolume_ = 1.f;
};

}  // namespace engine
