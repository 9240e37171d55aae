#pragma once

#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace engine {

// One call that reached the null backend, with the arguments that matter for it.
struct AudioCall {
    enum class Kind {
        PreloadEffect,
        UnloadEffect,
        PlayEffect,
        StopEffect,
        StopAllEffects,
        PauseAllEffects,
        ResumeAllEffects,
        SetEffectsVolume,
        PreloadMusic,
        PlayMusic,
        StopMusic,
        PauseMusic,
        ResumeMusic,
        SetMusicVolume,
    };
    Kind kind = Kind::PreloadEffect;
    std::string path = {};
    bool flag = false;  // loop for plays, release-data for stopping the music
    float pitch = 1.f;
    float pan = 0.f;
    float gain = 1.f;
    float volume = 0.f;
    unsigned int id = 0;  // the id handed out by a play, or the one named by a stop

    // "playEffect MP3/x.mp3 loop=0 pitch=1 pan=0 gain=1 id=3": readable in a failed test.
    std::string describe() const;
};

// No sound at all: keeps the state a real backend would report (ids, whether
// the music plays) and records every call in order, so tests can read what
// the game asked for. Muted and headless runs use it with recording off.
class NullAudioBackend : public AudioBackend {
public:
    explicit NullAudioBackend(bool recording = true) : recording_(recording) {}

    const std::vector<AudioCall>& calls() const { return calls_; }
    std::vector<AudioCall> callsOf(AudioCall::Kind kind) const;
    void clearCalls() { calls_.clear(); }
    void setRecording(bool on) { recording_ = on; }

    // Between a pause of all effects and the next resume.
    bool effectsPaused() const { return effectsPaused_; }
    bool musicLoaded() const { return !musicPath_.empty(); }
    const std::string& musicPath() const { return musicPath_; }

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
    void record(AudioCall call);

    bool recording_;
    std::vector<AudioCall> calls_;
    unsigned int nextId_ = 1;
    bool effectsPaused_ = false;
    std::string musicPath_;
    bool musicStarted_ = false;
    bool musicPaused_ = false;
};

}  // namespace engine
