#pragma once

#include <string>

namespace engine {

// What the audio engine asks of a sound system. Paths arrive as the game
// names them ("MP3/button_click.mp3"); a backend that reads files resolves them.
// Volumes are 0..1. Effect ids are never 0, so 0 can mean "did not play".
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual void preloadEffect(const std::string& path) = 0;
    virtual void unloadEffect(const std::string& path) = 0;
    virtual unsigned int playEffect(const std::string& path, bool loop, float pitch, float pan,
                                    float gain) = 0;
    virtual void stopEffect(unsigned int id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;

    virtual void preloadBackgroundMusic(const std::string& path) = 0;
    virtual void playBackgroundMusic(const std::string& path, bool loop) = 0;
    virtual void stopBackgroundMusic(bool releaseData) = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    // Playing and not paused.
    virtual bool isBackgroundMusicPlaying() const = 0;
    virtual void setBackgroundMusicVolume(float volume) = 0;
};

}  // namespace engine
