#pragma once

#include <memory>
#include <string>

#include "engine/base/ref.h"

// The game's sound effects; each plays the file "MP3/" + its name + ".mp3".
enum gSound {
    SOUND_NONE = -1,
    SOUND_BUTTON_CLICK = 0,
    SOUND_BALL_COLLISION = 1,
    SOUND_BALL_DISPENSE = 2,
    SOUND_BOOSTER_APPEAR = 3,
    SOUND_BOOSTER_LVL_UP = 4,
    SOUND_BOOSTER_SCALE_UP = 5,
    SOUND_GAME_OVER = 6,
    SOUND_SCORE_UP = 7,
    SOUND_SUCK_IN = 8,
    SOUND_SUCK_OUT = 9,
    SOUND_BALL_COLLISION_WALL = 10,
    SOUND_BOOSTER_MULTIPLY = 11,
    SOUND_EXTRA_BALL = 12,
    SOUND_BALL_EXPL = 13,
    SOUND_SHARE_SHUTTER = 14,
    SOUND_ARROW_FLY = 15,
    SOUND_ARROW_HIT_BALL = 16,
    SOUND_CHANCE_BALLS_EXPL = 17,
    SOUND_CHANCE_BALL_FLY = 18,
    SOUND_COIN_COLLECT = 19,
    SOUND_SHOP_NEGATIVE = 20,
    SOUND_SHOP_POSITIVE = 21,
    SOUND_VIDEO_AD_COMPLETE = 22,
    SOUND_UNLOCK_BALL = 23,
};

// Names, preloads and plays the game's effects, and keeps the music and
// effects switches in the engine's plain key-value store. The game never
// starts music of its own: the music switch only sets the music volume.
class SoundDirector : public engine::Ref {
public:
    static constexpr const char* kMusicKey = "gamemusic";
    static constexpr const char* kEffectsKey = "gamesoundEffects";
    static constexpr const char* kFirstLaunchKey = "sound_first_launch";

    static std::shared_ptr<SoundDirector> getInstance();

    // Once at start: switches both on at the first launch ever, preloads every
    // effect and sets the volumes from the switches.
    static void preload_sounds();
    // Plays the effect when effects are on; SOUND_NONE plays nothing.
    static void playSound(gSound sound, bool loop = false);
    static void playBgMusic(gSound sound, bool loop = false);
    // Keeps the music's data for a later play.
    static void stopBgMusic();
    static void stopSounds();

    // The table's name; empty outside 0 to 23.
    static std::string gSoundName(gSound sound);
    static std::string fullSoundPath(const std::string& name);

    void preload();

    bool is_music_enabled() const;
    bool is_sound_effects_enabled() const;
    bool is_sound_enabled() const;
    bool is_music_playing() const;

    // Volumes from the switches: music 0.5 or 0, effects 1 or 0.
    void refresh_music();
    void refresh_sound_effects();

    void setBackgroundMusicOn(bool on);
    void setSoundEffectsOn(bool on);
    // Both switches at once (the settings screen's sound button).
    void setSound(bool on);

    virtual bool getCollideSoundMute() const { return collideSoundMute_; }
    virtual void setCollideSoundMute(bool mute) { collideSoundMute_ = mute; }

private:
    SoundDirector() = default;

    bool collideSoundMute_ = false;
};
