/*
 * Stands in for a sound system by keeping a little playback state and, when recording is on, a
 * list of the calls received. State changes happen whether or not recording is on, so queries such
 * as isBackgroundMusicPlaying work in both modes. Nothing here follows time: music that was
 * started counts as playing until it is paused or stopped, even without looping. Recorded calls
 * can be filtered by kind and turned into text.
 */
#include "engine/audio/null_audio_backend.h"

#include <cstdio>
#include <utility>

namespace engine {

namespace {
// Yields the backend's method names, which differ from the enum's for music: PreloadMusic becomes
// "preloadBackgroundMusic". A new kind needs a case here, or it prints as "?".
const char* kindName(AudioCall::Kind kind)
{
    switch (kind) {
        case AudioCall::Kind::PreloadEffect:
            return "preloadEffect";
        case AudioCall::Kind::UnloadEffect:
            return "unloadEffect";
        case AudioCall::Kind::PlayEffect:
            return "playEffect";
        case AudioCall::Kind::StopEffect:
            return "stopEffect";
        case AudioCall::Kind::StopAllEffects:
            return "stopAllEffects";
        case AudioCall::Kind::PauseAllEffects:
            return "pauseAllEffects";
        case AudioCall::Kind::ResumeAllEffects:
            return "resumeAllEffects";
        case AudioCall::Kind::SetEffectsVolume:
            return "setEffectsVolume";
        case AudioCall::Kind::PreloadMusic:
            return "preloadBackgroundMusic";
        case AudioCall::Kind::PlayMusic:
            return "playBackgroundMusic";
        case AudioCall::Kind::StopMusic:
            return "stopBackgroundMusic";
        case AudioCall::Kind::PauseMusic:
            return "pauseBackgroundMusic";
        case AudioCall::Kind::ResumeMusic:
            return "resumeBackgroundMusic";
        case AudioCall::Kind::SetMusicVolume:
            return "setBackgroundMusicVolume";
    }
    return "?";
}
}  // namespace

std::string AudioCall::describe() const
{
    std::string out = kindName(kind);
    // Holds only the numeric tail. Paths are joined as strings, so a long one is not cut off.
    char buffer[160];
    switch (kind) {
        case Kind::PlayEffect:
            std::snprintf(buffer, sizeof buffer, " loop=%d pitch=%g pan=%g gain=%g id=%u", flag ? 1 : 0,
                          pitch, pan, gain, id);
            return out + " " + path + buffer;
        case Kind::PlayMusic:
            // The same flag is printed as loop here and as release for a music stop.
            return out + " " + path + (flag ? " loop=1" : " loop=0");
        case Kind::StopMusic:
            return out + (flag ? " release=1" : " release=0");
        case Kind::StopEffect:
            std::snprintf(buffer, sizeof buffer, " id=%u", id);
            return out + buffer;
        case Kind::SetEffectsVolume:
        case Kind::SetMusicVolume:
            std::snprintf(buffer, sizeof buffer, " %g", volume);
            return out + buffer;
        case Kind::PreloadEffect:
        case Kind::UnloadEffect:
        case Kind::PreloadMusic:
            return out + " " + path;
        // The kinds left over carry no arguments, so the name alone is enough.
        default:
            return out;
    }
}

// Returns copies in call order, which stay valid after clearCalls.
std::vector<AudioCall> NullAudioBackend::callsOf(AudioCall::Kind kind) const
{
    std::vector<AudioCall> out;
    for (const auto& call : calls_)
        if (call.kind == kind) out.push_back(call);
    return out;
}

void NullAudioBackend::record(AudioCall call)
{
    // Takes the call by value, so the temporaries built by the callers are moved into the list
    // rather than copied.
    if (recording_) calls_.push_back(std::move(call));
}

void NullAudioBackend::preloadEffect(const std::string& path)
{
    record({.kind = AudioCall::Kind::PreloadEffect, .path = path});
}

void NullAudioBackend::unloadEffect(const std::string& path)
{
    record({.kind = AudioCall::Kind::UnloadEffect, .path = path});
}

unsigned int NullAudioBackend::playEffect(const std::string& path, bool loop, float pitch, float pan,
                                          float gain)
{
    // Ids start at 1 and advance even with recording off, so the caller still gets a non-zero id.
    const unsigned int id = nextId_++;
    record({.kind = AudioCall::Kind::PlayEffect,
            .path = path,
            .flag = loop,
            .pitch = pitch,
            .pan = pan,
            .gain = gain,
            .id = id});
    return id;
}

void NullAudioBackend::stopEffect(unsigned int id)
{
    record({.kind = AudioCall::Kind::StopEffect, .id = id});
}

void NullAudioBackend::stopAllEffects()
{
    record({.kind = AudioCall::Kind::StopAllEffects});
}

void NullAudioBackend::pauseAllEffects()
{
    // Only this method and resumeAllEffects change the flag; playing or stopping effects leaves it
    // as it is.
    effectsPaused_ = true;
    record({.kind = AudioCall::Kind::PauseAllEffects});
}

void NullAudioBackend::resumeAllEffects()
{
    effectsPaused_ = false;
    record({.kind = AudioCall::Kind::ResumeAllEffects});
}

void NullAudioBackend::setEffectsVolume(float volume)
{
    record({.kind = AudioCall::Kind::SetEffectsVolume, .volume = volume});
}

void NullAudioBackend::preloadBackgroundMusic(const std::string& path)
{
    // Marks the music as loaded without starting it.
    musicPath_ = path;
    record({.kind = AudioCall::Kind::PreloadMusic, .path = path});
}

void NullAudioBackend::playBackgroundMusic(const std::string& path, bool loop)
{
    musicPath_ = path;
    musicStarted_ = true;
    // A new play drops a pause left from earlier music, so it counts as playing at once.
    musicPaused_ = false;
    record({.kind = AudioCall::Kind::PlayMusic, .path = path, .flag = loop});
}

void NullAudioBackend::stopBackgroundMusic(bool releaseData)
{
    musicStarted_ = false;
    musicPaused_ = false;
    // Without a release the path stays, and musicLoaded() keeps returning true.
    if (releaseData) musicPath_.clear();
    record({.kind = AudioCall::Kind::StopMusic, .flag = releaseData});
}

void NullAudioBackend::pauseBackgroundMusic()
{
    // Pausing has no effect on the state unless music was started, but the call is recorded either
    // way.
    if (musicStarted_) musicPaused_ = true;
    record({.kind = AudioCall::Kind::PauseMusic});
}

void NullAudioBackend::resumeBackgroundMusic()
{
    // musicStarted_ is not touched, so resuming after a stop does not make the music count as
    // playing.
    musicPaused_ = false;
    record({.kind = AudioCall::Kind::ResumeMusic});
}

bool NullAudioBackend::isBackgroundMusicPlaying() const
{
    return musicStarted_ && !musicPaused_;
}

void NullAudioBackend::setBackgroundMusicVolume(float volume)
{
    record({.kind = AudioCall::Kind::SetMusicVolume, .volume = volume});
}

}  // namespace engine
