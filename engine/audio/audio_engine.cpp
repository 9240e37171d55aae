/*
 * Passes the game's sound calls on to one replaceable backend, after bringing volumes, pitch and
 * pan into range. A backend is present from construction on, a silent one by default, so the
 * forwarding methods need no null check. The engine keeps its own copy of both volumes, which
 * outlives a change of backend.
 */
#include "engine/audio/audio_engine.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/null_audio_backend.h"

namespace engine {

namespace {
float clampVolume(float volume)
{
    // std::clamp would let NaN through, because its comparisons with NaN are false.
    if (std::isnan(volume)) return 0.f;
    return std::clamp(volume, 0.f, 1.f);
}
}  // namespace

AudioEngine* AudioEngine::getInstance()
{
    static AudioEngine instance;
    return &instance;
}

AudioEngine::AudioEngine() : backend_(std::make_unique<NullAudioBackend>(false)) {}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend)
{
    backend_ = backend ? std::move(backend) : std::make_unique<NullAudioBackend>(false);
    // Only volumes that were changed are handed on, so a fresh backend in a
    // test records nothing but what the test itself asks for.
    if (effectsVolume_ != 1.f) backend_->setEffectsVolume(effectsVolume_);
    // A volume of exactly 1 is not sent, which relies on a new backend starting at full volume.
    if (musicVolume_ != 1.f) backend_->setBackgroundMusicVolume(musicVolume_);
}

void AudioEngine::end()
{
    // Assigning destroys the old backend. The volume members are left alone, so a later setBackend
    // hands them on.
    backend_ = std::make_unique<NullAudioBackend>(false);
}

void AudioEngine::preloadEffect(const std::string& path)
{
    backend_->preloadEffect(path);
}

void AudioEngine::unloadEffect(const std::string& path)
{
    backend_->unloadEffect(path);
}

unsigned int AudioEngine::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain)
{
    // The negated test also catches NaN, along with zero and negative pitches; infinity needs the
    // second test. All of them play at normal speed.
    if (!(pitch > 0.f) || !std::isfinite(pitch)) pitch = 1.f;
    pan = std::isnan(pan) ? 0.f : std::clamp(pan, -1.f, 1.f);
    return backend_->playEffect(path, loop, pitch, pan, clampVolume(gain));
}

void AudioEngine::stopEffect(unsigned int id)
{
    backend_->stopEffect(id);
}

void AudioEngine::stopAllEffects()
{
    backend_->stopAllEffects();
}

void AudioEngine::pauseAllEffects()
{
    backend_->pauseAllEffects();
}

void AudioEngine::resumeAllEffects()
{
    backend_->resumeAllEffects();
}

void AudioEngine::setEffectsVolume(float volume)
{
    // The clamped value is stored, so the getter reports what the backend was given.
    effectsVolume_ = clampVolume(volume);
    backend_->setEffectsVolume(effectsVolume_);
}

void AudioEngine::preloadBackgroundMusic(const std::string& path)
{
    backend_->preloadBackgroundMusic(path);
}

void AudioEngine::playBackgroundMusic(const std::string& path, bool loop)
{
    backend_->playBackgroundMusic(path, loop);
}

void AudioEngine::stopBackgroundMusic(bool releaseData)
{
    backend_->stopBackgroundMusic(releaseData);
}

void AudioEngine::pauseBackgroundMusic()
{
    backend_->pauseBackgroundMusic();
}

void AudioEngine::resumeBackgroundMusic()
{
    backend_->resumeBackgroundMusic();
}

bool AudioEngine::isBackgroundMusicPlaying() const
{
    return backend_->isBackgroundMusicPlaying();
}

void AudioEngine::setBackgroundMusicVolume(float volume)
{
    musicVolume_ = clampVolume(volume);
    backend_->setBackgroundMusicVolume(musicVolume_);
}

}  // namespace engine
