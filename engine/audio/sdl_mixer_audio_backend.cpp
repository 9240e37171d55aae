/*
 * Plays effects and music through the SDL_mixer function table, which open must load before any
 * backend object exists. Effects are cached by resource path; a play picks the chunk for the
 * wanted pitch, starts it on a free channel and stamps that channel with a new id. The id and gain
 * vectors are both indexed by channel number, and later stops and volume changes work from them.
 * Music is separate: one loaded piece at a time, remembered by its path.
 */
#include "engine/audio/sdl_mixer_audio_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/mixer_library.h"
#include "engine/base/log.h"

namespace engine {

namespace {
// The limit on effects sounding at once: with all 32 busy, a further play finds no channel and
// playEffect returns 0.
constexpr int kChannels = 32;

// Loaded by the first open; every backend, and so every chunk, comes after it.
const MixerLibrary* mixer = nullptr;

// Maps 0..1 to SDL_mixer's 0..128, so 0.5 gives 64. The clamp caps a gain above 1 at full volume
// and keeps negatives out, which SDL_mixer would take as a query and not as a setting.
int mixerVolume(float volume)
{
    return static_cast<int>(std::lround(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME));
}
}  // namespace

void SdlMixerAudioBackend::ChunkDeleter::operator()(Mix_Chunk* chunk) const
{
    // Freeing a chunk halts the channels that still play it.
    mixer->FreeChunk(chunk);
}

// Each failure undoes the steps that succeeded before it, so a null result leaves no audio
// subsystem held by this call.
std::unique_ptr<SdlMixerAudioBackend> SdlMixerAudioBackend::open(PathResolver resolver)
{
    std::string why;
    mixer = MixerLibrary::load(why);
    if (!mixer) {
        log("audio: %s; playing silently", why.c_str());
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("audio: no audio system (%s); playing silently", SDL_GetError());
        return nullptr;
    }
    // The result is not checked: a missing decoder does not stop the backend, and a file that
    // needs it fails when it is loaded.
    mixer->Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    // 44100 Hz stereo with a buffer of 1024 frames, which is about 23 ms of sound.
    if (mixer->OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log("audio: could not open the audio device (%s); playing silently", Mix_GetError());
        mixer->Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    return std::unique_ptr<SdlMixerAudioBackend>(new SdlMixerAudioBackend(std::move(resolver)));
}

SdlMixerAudioBackend::SdlMixerAudioBackend(PathResolver resolver) : resolver_(std::move(resolver))
{
    // Asks what the device really uses. SDL_mixer converts effects to this format on loading, so
    // resample can step through their raw samples with it.
    mixer->QuerySpec(&frequency_, &format_, &outputChannels_);
    mixer->AllocateChannels(kChannels);
    // Id 0 marks a channel that has no effect to stop.
    channelIds_.assign(kChannels, 0);
    channelGains_.assign(kChannels, 1.f);
}

SdlMixerAudioBackend::~SdlMixerAudioBackend()
{
    mixer->HaltChannel(-1);
    mixer->HaltMusic();
    // Cleared by hand because members are destroyed after this body, and the chunks must be freed
    // while the mixer is still open.
    effects_.clear();
    if (music_) mixer->FreeMusic(music_);
    mixer->CloseAudio();
    mixer->Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Returns the cached effect or loads it. A failed load is not remembered, so the next call tries
// the file again. The pointer stays valid until unloadEffect erases the entry, since map nodes do
// not move.
SdlMixerAudioBackend::Effect* SdlMixerAudioBackend::effect(const std::string& path)
{
    if (auto found = effects_.find(path); found != effects_.end()) return &found->second;
    const std::string file = resolver_ ? resolver_(path) : path;
    // The final 1 makes SDL_mixer close the stream. A file that cannot be opened gives a null
    // stream, which also ends in a null chunk.
    Mix_Chunk* chunk = mixer->LoadWAV_RW(SDL_RWFromFile(file.c_str(), "rb"), 1);
    if (!chunk) {
        log("audio: could not load sound %s (%s)", path.c_str(), Mix_GetError());
        return nullptr;
    }
    // The entry is made only after a successful load, so a cached effect has a chunk that
    // chunkAtPitch can dereference.
    auto& slot = effects_[path];
    slot.chunk.reset(chunk);
    return &slot;
}

void SdlMixerAudioBackend::preloadEffect(const std::string& path)
{
    effect(path);
}

void SdlMixerAudioBackend::unloadEffect(const std::string& path)
{
    // Drops the pitched copies along with the original.
    effects_.erase(path);
}

// Changes pitch by linear interpolation, which changes the length too: 1000 frames at pitch 2
// become 500. Pitch must be positive. Null means no copy could be made, and the caller falls back
// to the original.
SdlMixerAudioBackend::ChunkPtr SdlMixerAudioBackend::resample(const Mix_Chunk& source, float pitch) const
{
    const bool s16 = format_ == AUDIO_S16SYS;
    const bool f32 = format_ == AUDIO_F32SYS;
    if ((!s16 && !f32) || outputChannels_ <= 0) return nullptr;
    const std::size_t sampleBytes = s16 ? 2 : 4;
    const std::size_t frameBytes = sampleBytes * static_cast<std::size_t>(outputChannels_);
    const std::size_t frames = source.alen / frameBytes;
    // Interpolation needs two neighbouring frames, and `frames - 2` below would wrap around with
    // fewer.
    if (frames < 2) return nullptr;
    const auto outFrames = static_cast<std::size_t>(static_cast<double>(frames) / pitch);
    if (outFrames == 0) return nullptr;
    auto* bytes = static_cast<Uint8*>(SDL_malloc(outFrames * frameBytes));
    if (!bytes) return nullptr;
    for (std::size_t i = 0; i < outFrames; ++i) {
        const double at = static_cast<double>(i) * pitch;
        // Keeps the right-hand neighbour inside the source. With 1000 frames at pitch 0.5, output
        // frame 1999 falls at 999.5; left is held at 998 and t at 1, which repeats the last frame.
        const std::size_t left = std::min(static_cast<std::size_t>(at), frames - 2);
        const float t = static_cast<float>(std::min(at - static_cast<double>(left), 1.0));
        for (int c = 0; c < outputChannels_; ++c) {
            const std::size_t a = left * frameBytes + static_cast<std::size_t>(c) * sampleBytes;
            const std::size_t b = a + frameBytes;
            const std::size_t o = i * frameBytes + static_cast<std::size_t>(c) * sampleBytes;
            if (s16) {
                Sint16 x, y;
                std::memcpy(&x, source.abuf + a, 2);
                std::memcpy(&y, source.abuf + b, 2);
                const auto v = static_cast<Sint16>(std::lround(x + (y - x) * t));
                std::memcpy(bytes + o, &v, 2);
            } else {
                float x, y;
                std::memcpy(&x, source.abuf + a, 4);
                std::memcpy(&y, source.abuf + b, 4);
                const float v = x + (y - x) * t;
                std::memcpy(bytes + o, &v, 4);
            }
        }
    }
    // Mix_QuickLoad_RAW does not own its buffer; handing it to the chunk
    // (allocated = 1) makes Mix_FreeChunk release it.
    Mix_Chunk* chunk = mixer->QuickLoad_RAW(bytes, static_cast<Uint32>(outFrames * frameBytes));
    // Until `allocated` is set the buffer still belongs to this function, so it is freed here.
    if (!chunk) {
        SDL_free(bytes);
        return nullptr;
    }
    chunk->allocated = 1;
    return ChunkPtr(chunk);
}

Mix_Chunk* SdlMixerAudioBackend::chunkAtPitch(Effect& e, float pitch)
{
    // Rounding to hundredths lets close pitches share one copy: 1.204 and 1.2 both give key 120.
    // Key 100 is the original, which also serves for zero and negative pitches.
    const int key = static_cast<int>(std::lround(pitch * 100.f));
    if (key == 100 || key <= 0) return e.chunk.get();
    if (auto found = e.pitched.find(key); found != e.pitched.end()) return found->second.get();
    // Uses the rounded key, not the raw pitch, so the copy does not depend on which caller came
    // first.
    ChunkPtr copy = resample(*e.chunk, static_cast<float>(key) / 100.f);
    if (!copy) return e.chunk.get();
    Mix_Chunk* raw = copy.get();
    e.pitched.emplace(key, std::move(copy));
    return raw;
}

// Combines the overall volume with the channel's own gain: 0.5 times 0.5 is 0.25, or 32 for the
// mixer.
void SdlMixerAudioBackend::applyChannelVolume(int channel)
{
    mixer->Volume(channel, mixerVolume(effectsVolume_ * channelGains_[static_cast<std::size_t>(channel)]));
}

unsigned int SdlMixerAudioBackend::playEffect(const std::string& path, bool loop, float pitch, float pan,
                                              float gain)
{
    Effect* e = effect(path);
    if (!e) return 0;
    // The first -1 takes any free channel, a loop count of -1 repeats until halted, and the last
    // -1 sets no time limit.
    const int channel = mixer->PlayChannelTimed(-1, chunkAtPitch(*e, pitch), loop ? -1 : 0, -1);
    if (channel < 0 || channel >= static_cast<int>(channelIds_.size())) return 0;
    const unsigned int id = nextId_++;
    // Skips 0 when the counter wraps, because 0 means nothing played.
    if (nextId_ == 0) nextId_ = 1;
    channelIds_[static_cast<std::size_t>(channel)] = id;
    channelGains_[static_cast<std::size_t>(channel)] = gain;
    applyChannelVolume(channel);
    // The centre keeps both sides at full strength; a side pan fades the other one.
    const auto left = static_cast<Uint8>(std::lround(255.f * std::min(1.f, 1.f - pan)));
    // With pan -0.5 the left side stays at 255 and the right drops to 128.
    const auto right = static_cast<Uint8>(std::lround(255.f * std::min(1.f, 1.f + pan)));
    mixer->SetPanning(channel, left, right);
    return id;
}

void SdlMixerAudioBackend::stopEffect(unsigned int id)
{
    // Without this test, 0 would match every unused channel.
    if (id == 0) return;
    for (std::size_t channel = 0; channel < channelIds_.size(); ++channel) {
        // A finished effect keeps its id here until its channel is reused; the new id then
        // replaces it, so the old one cannot stop the newer sound.
        if (channelIds_[channel] == id) {
            if (mixer->Playing(static_cast<int>(channel))) mixer->HaltChannel(static_cast<int>(channel));
            channelIds_[channel] = 0;
        }
    }
}

void SdlMixerAudioBackend::stopAllEffects()
{
    mixer->HaltChannel(-1);
    std::fill(channelIds_.begin(), channelIds_.end(), 0);
}

void SdlMixerAudioBackend::pauseAllEffects()
{
    mixer->Pause(-1);
}

void SdlMixerAudioBackend::resumeAllEffects()
{
    mixer->Resume(-1);
}

void SdlMixerAudioBackend::setEffectsVolume(float volume)
{
    effectsVolume_ = volume;
    // Applied to every channel with its stored gain, so sounds already playing change at once and
    // keep their relative loudness.
    for (std::size_t channel = 0; channel < channelIds_.size(); ++channel)
        applyChannelVolume(static_cast<int>(channel));
}

bool SdlMixerAudioBackend::loadMusic(const std::string& path)
{
    // The same path keeps the loaded music, so a preload followed by a play reads the file once.
    if (music_ && path == musicPath_) return true;
    // The old music goes before the new is loaded; if that load fails, nothing is left loaded or
    // playing.
    if (music_) {
        mixer->HaltMusic();
        mixer->FreeMusic(music_);
        music_ = nullptr;
        musicPath_.clear();
    }
    const std::string file = resolver_ ? resolver_(path) : path;
    music_ = mixer->LoadMUS(file.c_str());
    if (!music_) {
        log("audio: could not load music %s (%s)", path.c_str(), Mix_GetError());
        return false;
    }
    // Stores the game's path, not the resolved one, to match the comparison at the top.
    musicPath_ = path;
    return true;
}

void SdlMixerAudioBackend::preloadBackgroundMusic(const std::string& path)
{
    loadMusic(path);
}

void SdlMixerAudioBackend::playBackgroundMusic(const std::string& path, bool loop)
{
    if (!loadMusic(path)) return;
    if (mixer->PlayMusic(music_, loop ? -1 : 0) != 0)
        log("audio: could not play music %s (%s)", path.c_str(), Mix_GetError());
}

void SdlMixerAudioBackend::stopBackgroundMusic(bool releaseData)
{
    mixer->HaltMusic();
    if (releaseData && music_) {
        mixer->FreeMusic(music_);
        music_ = nullptr;
        musicPath_.clear();
    }
}

void SdlMixerAudioBackend::pauseBackgroundMusic()
{
    mixer->PauseMusic();
}

void SdlMixerAudioBackend::resumeBackgroundMusic()
{
    mixer->ResumeMusic();
}

bool SdlMixerAudioBackend::isBackgroundMusicPlaying() const
{
    // SDL_mixer still counts paused music as playing, so both questions are needed.
    return mixer->PlayingMusic() != 0 && mixer->PausedMusic() == 0;
}

void SdlMixerAudioBackend::setBackgroundMusicVolume(float volume)
{
    mixer->VolumeMusic(mixerVolume(volume));
}

}  // namespace engine
