/*
 * Maps effect numbers to files, plays them through the engine's audio and keeps the music and
 * effects switches in the key-value store. The effects switch works twice: playSound reads it
 * before starting an effect, and refresh_sound_effects turns it into a volume. The music switch
 * works through the volume alone. Run preload before other sound calls, because it writes the
 * first-launch defaults and applies the stored switches; until a switch has been stored it reads
 * as off.
 */
#include "game/platform/sound_director.h"

#include <array>

#include "engine/audio/audio_engine.h"
#include "engine/io/user_default.h"

namespace {

std::shared_ptr<SoundDirector> soundInstance;

// The position is the gSound number: SOUND_COIN_COLLECT is 19 and finds "android/coin_collect_2".
// A name inserted in the middle would shift all later effects. Raise the size together with the
// entries, since spare places would hold null pointers that gSoundName cannot turn into a string.
constexpr std::array<const char*, 24> kSoundNames = {
    "button_click",
    "android/ball_collision",
    "android/ball_dispense",
    "booster_appear",
    "android/booster_lvl_up",
    "booster_scale_up",
    "game_over",
    "score_up",
    "suck_in",
    "suck_out",
    "android/ball_collision_wall",
    "booster_multiply",
    "extra_ball",
    "ball_expl",
    "share_shutter",
    "continue/arrow_fly",
    "continue/arrow_hit_ball",
    "continue/chance_balls_expl",
    "continue/chance_ball_fly",
    "android/coin_collect_2",
    "shop_negative",
    "shop_positive",
    "video_ad_complete",
    "unlock_ball",
};

// Wider than the table, so that an effect added to it is preloaded too.
constexpr int kPreloadRange = 500;

engine::UserDefault& store()
{
    return engine::UserDefault::getInstance();
}

engine::AudioEngine& audio()
{
    return *engine::AudioEngine::getInstance();
}

}  // namespace

std::shared_ptr<SoundDirector> SoundDirector::getInstance()
{
    // The constructor is private, so std::make_shared could not reach it.
    if (!soundInstance) soundInstance.reset(new SoundDirector());
    return soundInstance;
}

void SoundDirector::preload_sounds()
{
    getInstance()->preload();
}

void SoundDirector::playSound(gSound sound, bool loop)
{
    // With effects off nothing is started, so a looping effect asked for now will not be heard
    // when the switch is turned on later.
    if (sound == SOUND_NONE || !getInstance()->is_sound_effects_enabled()) return;
    const std::string name = gSoundName(sound);
    // A number outside the table has no file to play.
    if (name.empty()) return;
    audio().playEffect(fullSoundPath(name), loop, 1.f, 0.f, 1.f);
}

void SoundDirector::playBgMusic(gSound sound, bool loop)
{
    const std::string name = gSoundName(sound);
    if (name.empty()) return;
    // Started without asking the music switch: when it is off the volume is 0, and turning it on
    // makes running music audible without a restart.
    audio().playBackgroundMusic(fullSoundPath(name), loop);
}

void SoundDirector::stopBgMusic()
{
    audio().stopBackgroundMusic(false);
}

void SoundDirector::stopSounds()
{
    audio().stopAllEffects();
}

std::string SoundDirector::gSoundName(gSound sound)
{
    const int index = static_cast<int>(sound);
    // SOUND_NONE (-1) and 24 both give an empty name; 23 is the last valid number.
    if (index < 0 || index >= static_cast<int>(kSoundNames.size())) return {};
    return kSoundNames[static_cast<std::size_t>(index)];
}

std::string SoundDirector::fullSoundPath(const std::string& name)
{
    return "MP3/" + name + ".mp3";
}

void SoundDirector::preload()
{
    collideSoundMute_ = false;
    // The key is missing at the first launch and reads false; once it is set, later launches keep
    // the player's own switches.
    if (!store().getBoolForKey(kFirstLaunchKey, false)) {
        setSound(true);
        store().setBoolForKey(kFirstLaunchKey, true);
    }
    for (int value = 0; value < kPreloadRange; ++value) {
        const std::string name = gSoundName(static_cast<gSound>(value));
        if (!name.empty()) audio().preloadEffect(fullSoundPath(name));
    }
    // Needed at later launches, when setSound above is skipped and the volumes must still follow
    // the stored switches.
    refresh_sound_effects();
    refresh_music();
}

bool SoundDirector::is_music_enabled() const
{
    return store().getBoolForKey(kMusicKey, false);
}

bool SoundDirector::is_sound_effects_enabled() const
{
    return store().getBoolForKey(kEffectsKey, false);
}

bool SoundDirector::is_sound_enabled() const
{
    // True only with both on; music alone gives false.
    return is_music_enabled() && is_sound_effects_enabled();
}

bool SoundDirector::is_music_playing() const
{
    return audio().isBackgroundMusicPlaying();
}

void SoundDirector::refresh_music()
{
    audio().setBackgroundMusicVolume(is_music_enabled() ? 0.5f : 0.f);
}

void SoundDirector::refresh_sound_effects()
{
    audio().setEffectsVolume(is_sound_effects_enabled() ? 1.f : 0.f);
}

void SoundDirector::setBackgroundMusicOn(bool on)
{
    // Stored first, because refresh_music reads the switch back from the store.
    store().setBoolForKey(kMusicKey, on);
    refresh_music();
}

void SoundDirector::setSoundEffectsOn(bool on)
{
    store().setBoolForKey(kEffectsKey, on);
    refresh_sound_effects();
}

void SoundDirector::setSound(bool on)
{
    setBackgroundMusicOn(on);
    setSoundEffectsOn(on);
}
