"""The game's sound effects, synthesised from short recipes with sox, levelled
to the same loudness and encoded as MP3 with lame.

A recipe is a list of layers mixed together; each layer is one sox synth
call: when it starts, how long it lasts, its waveform and frequency (a sweep
is "lo-hi" or "hi-lo"), its level in dB and a few sox effects."""

import os
import re
import shutil
import subprocess
import tempfile

RATE = 44100
TARGET_RMS_DB = -19.0
PEAK_CEILING_DB = -1.0
# A sound whose peaks stand further than this above its RMS cannot reach the target
# without passing the ceiling; a soft limiter flattens its peaks first.
MAX_CREST_DB = PEAK_CEILING_DB - TARGET_RMS_DB
# The limiter's thresholds below the peak, mildest first: 4:1 above the threshold, a
# 6 dB soft knee, an instant attack and a 1 ms release, so it shapes the peaks of a
# click or a burst of noise without pumping the sound's body.
LIMITER_THRESHOLDS_DB = range(-3, -46, -3)


def L(at, dur, wave, freq="", gain=0.0, fx=()):
    return {"at": at, "dur": dur, "wave": wave, "freq": str(freq), "gain": gain, "fx": list(fx)}


def knock(f0, f1, dur, gain=0.0, at=0.0):
    """A soft knock: a falling sine with a short noisy attack."""
    return [L(at, dur, "sine", "%d-%d" % (f0, f1), gain, ["fade", "l", "0.002", str(dur), str(dur * 0.95)]),
            L(at, 0.025, "pinknoise", "", gain - 10, ["lowpass", "2500", "fade", "l", "0", "0.025", "0.024"])]


def note(at, freq, dur, wave="sine", gain=0.0, extra=()):
    return L(at, dur, wave, freq, gain, ["fade", "l", "0.004", str(dur), str(dur * 0.9)] + list(extra))


def chime(at, freq, dur, gain=0.0):
    """A bell-like note: the fundamental with a quieter octave and twelfth."""
    return [note(at, freq, dur, "sine", gain), note(at, freq * 2, dur * 0.6, "sine", gain - 9),
            note(at, freq * 3, dur * 0.35, "sine", gain - 15)]


RECIPES = {
    "button_click": [L(0, 0.035, "sine", "2400-1300", 0, ["fade", "l", "0", "0.035", "0.032"]),
                     L(0, 0.012, "whitenoise", "", -8, ["highpass", "3000", "fade", "l", "0", "0.012", "0.011"])],
    "android/ball_collision": knock(520, 300, 0.16),
    "android/ball_dispense": [L(0, 0.09, "sine", "280-950", 0, ["fade", "q", "0.003", "0.09", "0.05"]),
                              L(0, 0.02, "pinknoise", "", -12, ["lowpass", "3000", "fade", "l", "0", "0.02", "0.02"])],
    "booster_appear": [note(0.0, 1047, 0.3, "triangle", -2), note(0.07, 1319, 0.3, "triangle", -3),
                       note(0.14, 1568, 0.35, "triangle", -4)],
    "android/booster_lvl_up": [L(0, 0.32, "triangle", "440-1760", -2, ["fade", "q", "0.01", "0.32", "0.12"])]
    + chime(0.28, 1760, 0.4, -4),
    "booster_scale_up": [L(0, 0.5, "sine", "180-620", 0, ["tremolo", "14", "40", "fade", "q", "0.02", "0.5", "0.2"]),
                         L(0, 0.5, "triangle", "360-1240", -12, ["fade", "q", "0.02", "0.5", "0.25"])],
    "game_over": [note(0.0, 784, 0.45, "triangle", -1), note(0.38, 659, 0.45, "triangle", -2),
                  note(0.76, 523, 0.6, "triangle", -2), note(0.76, 392, 0.6, "sine", -8)],
    "score_up": [note(0.0, 1319, 0.16, "sine", 0), note(0.09, 1760, 0.22, "sine", -1)],
    "suck_in": [L(0, 0.45, "pinknoise", "", 0, ["lowpass", "1800", "highpass", "200", "fade", "q", "0.38", "0.45", "0.06"]),
                L(0, 0.45, "sine", "160-520", -10, ["fade", "q", "0.3", "0.45", "0.08"])],
    "suck_out": [L(0, 0.45, "pinknoise", "", 0, ["lowpass", "1800", "highpass", "200", "fade", "q", "0.04", "0.45", "0.38"]),
                 L(0, 0.45, "sine", "520-160", -10, ["fade", "q", "0.06", "0.45", "0.3"])],
    "android/ball_collision_wall": knock(300, 170, 0.12, -1),
    "booster_multiply": [note(0.0, 880, 0.12, "square", -8, ["lowpass", "3000"]),
                         note(0.1, 1320, 0.16, "square", -8, ["lowpass", "3000"])],
    "extra_ball": [L(0, 0.07, "sine", "300-1000", 0, ["fade", "q", "0.003", "0.07", "0.04"])] + chime(0.06, 1568, 0.3, -4),
    "ball_expl": [L(0, 0.45, "brownnoise", "", 0, ["lowpass", "1200", "fade", "l", "0.003", "0.45", "0.44"]),
                  L(0, 0.3, "sine", "120-45", -2, ["fade", "l", "0.003", "0.3", "0.29"])],
    "share_shutter": [L(0, 0.03, "whitenoise", "", 0, ["highpass", "1500", "fade", "l", "0", "0.03", "0.028"]),
                      L(0.07, 0.05, "whitenoise", "", -2, ["bandpass", "2500", "1500", "fade", "l", "0", "0.05", "0.045"]),
                      L(0.0, 0.015, "square", "900", -14, ["fade", "l", "0", "0.015", "0.014"])],
    "continue/arrow_fly": [L(0, 0.55, "pluck", "98", 0, ["fade", "l", "0", "0.55", "0.5"]),
                           L(0, 0.35, "pinknoise", "", -12, ["highpass", "1500", "fade", "q", "0.05", "0.35", "0.25"])],
    "continue/arrow_hit_ball": [L(0, 0.22, "sine", "140-55", 0, ["fade", "l", "0.002", "0.22", "0.21"]),
                                L(0, 0.06, "brownnoise", "", -4, ["lowpass", "900", "fade", "l", "0", "0.06", "0.058"])],
    "continue/chance_balls_expl": [L(0, 0.5, "pinknoise", "", 0, ["lowpass", "3000", "fade", "l", "0.002", "0.5", "0.48"])]
    + chime(0.05, 1319, 0.4, -6) + chime(0.12, 1976, 0.4, -8),
    "continue/chance_ball_fly": [L(0, 1.2, "sine", "300-1200", -2, ["fade", "q", "0.1", "1.2", "0.5"]),
                                 L(0, 1.2, "pinknoise", "", -10, ["highpass", "800", "fade", "q", "0.3", "1.2", "0.6"])],
    "android/coin_collect_2": [note(0.0, 988, 0.1, "square", -9, ["lowpass", "4000"]),
                               note(0.08, 1319, 0.3, "square", -9, ["lowpass", "4000"])],
    "shop_negative": [note(0.0, 196, 0.14, "square", -6, ["lowpass", "1200"]),
                      note(0.16, 147, 0.22, "square", -6, ["lowpass", "1200"])],
    "shop_positive": chime(0.0, 1047, 0.25, -1) + chime(0.1, 1568, 0.35, -2),
    "video_ad_complete": chime(0.0, 1047, 0.5, -2) + chime(0.1, 1319, 0.5, -3) + chime(0.2, 1568, 0.5, -3)
    + chime(0.3, 2093, 0.55, -4),
    "unlock_ball": [note(0.0, 784, 0.15, "triangle", -1), note(0.12, 1047, 0.15, "triangle", -1),
                    note(0.24, 1319, 0.42, "triangle", -1)] + chime(0.24, 2637, 0.4, -10),
}

# The order of the game's sound table.
ORDER = ["button_click", "android/ball_collision", "android/ball_dispense", "booster_appear",
         "android/booster_lvl_up", "booster_scale_up", "game_over", "score_up", "suck_in", "suck_out",
         "android/ball_collision_wall", "booster_multiply", "extra_ball", "ball_expl", "share_shutter",
         "continue/arrow_fly", "continue/arrow_hit_ball", "continue/chance_balls_expl",
         "continue/chance_ball_fly", "android/coin_collect_2", "shop_negative", "shop_positive",
         "video_ad_complete", "unlock_ball"]


def names():
    return list(ORDER)


def duration(name):
    return max(layer["at"] + layer["dur"] for layer in RECIPES[name])


def _sox(*args):
    subprocess.run(["sox", "-V1", "-R"] + [str(a) for a in args], check=True)


def _stats(path):
    r = subprocess.run(["sox", path, "-n", "stats"], capture_output=True, text=True, check=True)
    rms = float(re.search(r"RMS lev dB\s+(-?[\d.]+|-inf)", r.stderr).group(1))
    peak = float(re.search(r"Pk lev dB\s+(-?[\d.]+|-inf)", r.stderr).group(1))
    return rms, peak


def _limited(mix, tmp):
    """The mix itself when its peaks leave room for the target loudness, else the mix
    through the mildest soft limiter that makes room (the strongest one if none does)."""
    rms, peak = _stats(mix)
    if peak - rms <= MAX_CREST_DB:
        return mix
    out = mix
    for threshold in LIMITER_THRESHOLDS_DB:
        out = os.path.join(tmp, "limited%d.wav" % -threshold)
        _sox(mix, out, "gain", "-n", 0, "compand", "0,0.001",
             "6:-90,-90,%d,%d,0,%g" % (threshold, threshold, threshold * 0.75), 0, -90)
        rms, peak = _stats(out)
        if peak - rms <= MAX_CREST_DB:
            break
    return out


def build(name, out_mp3):
    layers = RECIPES[name]
    total = duration(name)
    tmp = tempfile.mkdtemp(prefix="prismo-sound-")
    try:
        parts = []
        for i, layer in enumerate(layers):
            part = os.path.join(tmp, "l%d.wav" % i)
            synth = ["synth", layer["dur"], layer["wave"]] + ([layer["freq"]] if layer["freq"] else [])
            _sox("-n", "-r", RATE, "-c", 1, "-b", 16, part, *synth, "gain", -9, *layer["fx"], "gain", layer["gain"],
                 "pad", layer["at"], max(0.0, total - layer["at"] - layer["dur"]))
            parts.append(part)
        mix = os.path.join(tmp, "mix.wav")
        if len(parts) == 1:
            shutil.copy(parts[0], mix)
        else:
            _sox("-m", *parts, mix)
        mix = _limited(mix, tmp)
        rms, peak = _stats(mix)
        gain = min(TARGET_RMS_DB - rms, PEAK_CEILING_DB - peak)
        level = os.path.join(tmp, "level.wav")
        # A few milliseconds of fade at the end so no sound stops with a click.
        _sox(mix, level, "gain", "%.2f" % gain, "fade", "t", 0, "-0", 0.004)
        os.makedirs(os.path.dirname(out_mp3) or ".", exist_ok=True)
        subprocess.run(["lame", "--quiet", "-b", "128", "--noreplaygain", level, out_mp3 + ".tmp"], check=True)
        os.replace(out_mp3 + ".tmp", out_mp3)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
