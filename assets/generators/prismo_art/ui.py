"""The HUD, menu, overlay screens and shop pictures. Pictures the game tints
are white; the rest carry the palette's own colours. Words are Comfortaa."""

import math

from . import effects, font, icons, palette, svg

P = svg.Picture
DARK = palette.TEXT_DARK


def pill(w, h, fill="#fff", outline=None, margin=None, radius=None):
    m = h * 0.06 if margin is None else margin
    r = (h - 2 * m) / 2 if radius is None else radius
    if outline:
        lw = outline
        return svg.stroke_d(svg.rounded_rect_d(m + lw / 2, m + lw / 2, w - 2 * m - lw, h - 2 * m - lw,
                                               r - lw / 2), lw, stroke=fill)
    return svg.path(svg.rounded_rect_d(m, m, w - 2 * m, h - 2 * m, r), fill=fill)


def words(s, cx, cy, max_w, size, fill="#fff", weight="Bold", tracking=0.04):
    return svg.fitted_text(s, cx, cy, max_w, size, weight, fill, "middle", tracking)


def word_button(text, style, icon=None):
    """A wide rounded button with its words: "solid" (white), "accent" (pink),
    or "outline" (a white ring)."""
    def draw(w, h):
        out = []
        if style == "solid":
            out.append(pill(w, h, "#fff"))
            ink = DARK
        elif style == "accent":
            out.append(pill(w, h, palette.PINK))
            ink = "#fff"
        else:
            out.append(pill(w, h, "#fff", outline=h * 0.07))
            ink = "#fff"
        tx, max_w = w / 2, w - h * 1.1
        if icon:
            isz = h * 0.42
            tw = min(font.text_width(text, h * 0.36, "Bold", 0.04), w - h * 1.8)
            total = isz + h * 0.22 + tw
            ix = w / 2 - total / 2 + isz / 2
            out += _listify(icon(ix, h / 2, isz, ink))
            tx, max_w = ix + isz / 2 + h * 0.22 + tw / 2, tw
        out.append(words(text, tx, h / 2, max_w, h * 0.36, ink))
        return out, []
    return draw


def _listify(x):
    return x if isinstance(x, list) else [x]


def round_icon(glyph, fill=None, ring=True):
    """A round icon button: a white ring (or a filled disc) around a glyph."""
    def draw(w, h):
        cx, cy, r = w / 2, h / 2, w / 2 - w * 0.03
        out = []
        if fill is not None:
            out.append(svg.circle(cx, cy, r, fill=fill))
            ink = "#fff"
        else:
            ink = "#fff"
            if ring:
                out.append(svg.ring(cx, cy, r - w * 0.03, w * 0.06))
        out += _listify(glyph(cx, cy, w * (0.42 if fill is None else 0.46), ink))
        return out, []
    return draw


def glyph_only(glyph, scale=0.8):
    def draw(w, h):
        return _listify(glyph(w / 2, h / 2, min(w, h) * scale, "#fff")), []
    return draw


# -- HUD and menu ---------------------------------------------------------------------------

def finger(w, h):
    s = w / 100
    hand = ("M40 12 C40 6 50 6 50 12 L50 46 L52 46 L52 38 C52 32 62 32 62 38 L62 48 L64 48 L64 42 "
            "C64 36 74 36 74 42 L74 52 L76 52 L76 48 C76 42 86 42 86 48 L86 70 C86 84 76 94 62 94 L54 94 "
            "C44 94 38 88 32 80 L18 60 C14 54 22 48 28 54 L40 64Z")
    return [svg.group([svg.path(hand, fill="#fff")], transform="scale(%s)" % svg.fmt(s))], []


def customize_tab(w, h):
    # Its left edge sits on the screen's edge, so only the right end is round.
    r = h * 0.42
    d = ("M0 0 H%s A%s %s 0 0 1 %s %s V%s A%s %s 0 0 1 %s %s H0Z"
         % tuple(svg.fmt(v) for v in (w - r, r, r, w, r, h - r, r, r, w - r, h)))
    return [svg.path(d, fill="#fff")], []


def customize_icon(w, h):
    s = w / 100
    brush = svg.group([svg.rect(-5, -46, 10, 36, rx=4, fill="#fff"),
                       svg.rect(-10, -10, 20, 10, rx=2, fill="#fff"),
                       svg.path("M-10 3 L10 3 L9 16 Q0 32 -9 16Z", fill="#fff")],
                      transform="translate(72 38) rotate(40)")
    shine = svg.stroke_d("M20 62 A16 16 0 0 1 32 48", 5, stroke="#000", stroke_opacity="0.25")
    return [svg.group([svg.circle(34, 68, 24, fill="#fff"), shine, brush],
                      transform="scale(%s)" % svg.fmt(s))], []


def add_button(enabled):
    def draw(w, h):
        base = "#fff" if enabled else svg.grey(0.62)
        ball = palette.PINK if enabled else svg.grey(0.45)
        out = [svg.path(svg.rounded_rect_d(w * 0.03, h * 0.03, w * 0.94, h * 0.94, w * 0.2), fill=base)]
        cx, cy, r = w / 2, h * 0.42, w * 0.24
        out.append(svg.circle(cx, cy, r, fill=ball))
        lw = w * 0.055
        out.append(svg.line([(cx - r * 0.5, cy), (cx + r * 0.5, cy)], lw))
        out.append(svg.line([(cx, cy - r * 0.5), (cx, cy + r * 0.5)], lw))
        return out, []
    return draw


def coin_blur(w, h):
    gid = svg.new_id("glow")
    return [svg.circle(w / 2, h / 2, w / 2, fill="url(#%s)" % gid)], [
        svg.radial_gradient(gid, w / 2, h / 2, w / 2, [(0, "#fff", 1), (0.35, "#fff", 0.6), (1, "#fff", 0)])]


def bubble(w, h):
    m = h * 0.06
    body = svg.rounded_rect_d(m, m, w - 2 * m - h * 0.1, h - 2 * m, (h - 2 * m) / 2)
    tail = svg.poly_d([(w - h * 0.3, h * 0.38), (w - m * 0.5, h / 2), (w - h * 0.3, h * 0.62)])
    return [svg.path(body + tail, fill="#fff")], []


# -- screens --------------------------------------------------------------------------------

def wordmark(text, weight="Bold", tracking=0.18):
    def draw(w, h):
        return [words(text, w / 2, h / 2, w * 0.96, h * 0.62, "#fff", weight, tracking)], []
    return draw


def logo(solid):
    """The game's name with a prism for its I: outlined for the loading screen's
    frame, solid for the bar that fills it."""
    def draw(w, h):
        size = h * 0.62
        text = "PRISMO"
        d = font.text_path(text, w / 2, h / 2, font.fit_size(text, w * 0.94, size, "Bold", 0.12), "Bold",
                           "middle", 0.12)
        if solid:
            return [svg.path(d, fill="#fff")], []
        return [svg.path(d, fill="none", stroke="#fff", stroke_width=h * 0.03, stroke_linejoin="round")], []
    return draw


def thin_line(w, h):
    gid = svg.new_id("line")
    return [svg.rect(0, 0, w, h, rx=h / 2, fill="url(#%s)" % gid)], [
        svg.linear_gradient(gid, 0, 0, w, 0, [(0, "#fff", 0), (0.2, "#fff", 1), (0.8, "#fff", 1), (1, "#fff", 0)])]


def bar(w, h):
    return [svg.rect(0, 0, w, h, rx=h / 2, fill="#fff")], []


def spinner(w, h):
    cx, cy, r = w / 2, h / 2, w / 2 - w * 0.08
    out = []
    n = 24
    for i in range(n):
        a0 = 2 * math.pi * i / n
        a1 = 2 * math.pi * (i + 0.8) / n
        op = (i + 1) / n
        d = "M%s %s A%s %s 0 0 1 %s %s" % tuple(svg.fmt(v) for v in (
            cx + r * math.cos(a0), cy + r * math.sin(a0), r, r, cx + r * math.cos(a1), cy + r * math.sin(a1)))
        out.append(svg.stroke_d(d, w * 0.11, stroke_opacity=svg.fmt(op), cap="butt"))
    return out, []


def dot(w, h):
    return [svg.circle(w / 2, h / 2, w / 2 - 1)], []


def arrow_up(w, h):
    return icons.up_arrow(w / 2, h / 2, w * 0.9, h * 0.96), []


def separator(w, h):
    # The settings screen's floor: the same grey as the strip the game lays
    # over its lower quarter, with a soft rise in the middle.
    d = "M0 %s C%s %s %s %s %s %s C%s %s %s %s %s %s L%s %s L0 %sZ" % tuple(svg.fmt(v) for v in (
        h * 0.55, w * 0.2, h * 0.5, w * 0.3, h * 0.08, w * 0.5, h * 0.08, w * 0.7, h * 0.08, w * 0.8, h * 0.5,
        w, h * 0.55, w, h, h))
    return [svg.path(d, fill=(78, 78, 78))], []


def promo(name, colour, emblem):
    def draw(w, h):
        out = [svg.path(svg.rounded_rect_d(w * 0.04, w * 0.04, w * 0.92, h * 0.92, w * 0.22), fill=colour)]
        out += emblem(w / 2, h * 0.42, w * 0.42)
        out.append(words(name, w / 2, h * 0.78, w * 0.76, h * 0.12, "#fff"))
        return out, []
    return draw


def zembla_emblem(cx, cy, s):
    return [svg.circle(cx - s * 0.22, cy + s * 0.1, s * 0.28), svg.circle(cx + s * 0.24, cy - s * 0.12, s * 0.22,
                                                                         fill="#fff", fill_opacity=0.7)]


def kestrel_emblem(cx, cy, s):
    d = "M%s %s Q%s %s %s %s Q%s %s %s %s Q%s %s %s %sZ" % tuple(svg.fmt(v) for v in (
        cx - s * 0.6, cy - s * 0.05, cx - s * 0.2, cy - s * 0.5, cx, cy + s * 0.05,
        cx + s * 0.2, cy - s * 0.5, cx + s * 0.6, cy - s * 0.05, cx, cy + s * 0.5, cx - s * 0.6, cy - s * 0.05))
    return [svg.path(d, fill="#fff")]


def tutorial_field(w, h):
    """The drag lesson: left tube, catcher, a ball's bouncing path, the platform
    and a finger dragging it, drawn in a w x h box."""
    grey = palette.STATIC
    out = [svg.path("M%s %s h%s v%s h-%s Z" % tuple(svg.fmt(v) for v in (w * 0.08, h * 0.09, w * 0.5,
                                                                         h * 0.075, w * 0.42)) +
                    "M%s %s h%s v%s h-%s Z" % tuple(svg.fmt(v) for v in (w * 0.08, h * 0.09, w * 0.08, h * 0.45,
                                                                        w * 0.08)), fill=grey)]
    cx, cy, r = w * 0.8, h * 0.45, w * 0.1
    out.append(svg.stroke_d("M%s %s A%s %s 0 1 0 %s %s" % tuple(svg.fmt(v) for v in (
        cx - r * 0.87, cy - r * 0.5, r, r, cx + r, cy - r * 0.2)), w * 0.035, stroke=grey, cap="round"))
    out.append(svg.rect(w * 0.89, h * 0.09, w * 0.06, h * 0.3, fill=grey))
    out.append(svg.circle(cx, cy + r * 0.1, r * 0.55, fill=(40, 40, 40)))
    path = "M%s %s Q%s %s %s %s Q%s %s %s %s" % tuple(svg.fmt(v) for v in (
        w * 0.2, h * 0.57, w * 0.3, h * 0.48, w * 0.4, h * 0.78, w * 0.6, h * 0.27, w * 0.76, h * 0.405))
    out.append(svg.stroke_d(path, w * 0.012, stroke="#fff", stroke_dasharray="%s %s" % (
        svg.fmt(w * 0.025), svg.fmt(w * 0.025)), stroke_opacity="0.7"))
    out.append(svg.circle(w * 0.76, h * 0.405, w * 0.025, fill="#fff"))
    px, py = w * 0.4, h * 0.795
    out.append(svg.line([(px - w * 0.1, py), (px + w * 0.1, py)], w * 0.03))
    fs = w * 0.13
    out.append(svg.group(finger(100, 100)[0], transform="translate(%s %s) scale(%s)" % (
        svg.fmt(px - fs * 0.4), svg.fmt(py + h * 0.035), svg.fmt(fs / 100)), fill=svg.grey(0.55)))
    for sgn in (-1, 1):
        ax = px + sgn * w * 0.15
        out.append(svg.line([(ax - sgn * w * 0.03, py + h * 0.07), (ax + sgn * w * 0.02, py + h * 0.11),
                             (ax - sgn * w * 0.03, py + h * 0.15)], w * 0.015, stroke=svg.grey(0.6)))
    return out


def tutorial_powerup(kind, cx, cy, r):
    """A power-up as the field shows it: its tinted disc and ring with its icon,
    or, for the enlarge power-up, the white ring around its four arrows."""
    def placed(elements, size):
        return svg.group(elements, transform="translate(%s %s) scale(%s)" % (
            svg.fmt(cx - r * size), svg.fmt(cy - r * size), svg.fmt(2 * r * size / 100)))
    if kind == "enlarge":
        return [placed(effects.ring(100, 100)[0], 1.0), placed(effects.arrows_icon(100, 100)[0], 0.6)]
    colour = (202, 58, 246) if kind == "gem" else (18, 217, 46)
    out = [svg.circle(cx, cy, r * 0.94, fill=colour, fill_opacity=0.4), svg.ring(cx, cy, r * 0.95, r * 0.08, stroke=colour)]
    if kind == "levelup":
        out.append(placed(effects.levelup_icon(100, 100)[0], 0.5))
    elif kind == "clone":
        out.append(placed(effects.clone_icon(100, 100)[0], 0.45))
    else:
        out += effects.gem_shape(cx, cy + r * 0.03, r * 1.05)
    return out


# What each power-up does, in the words a first-time player needs.
TUTORIAL_POWERUPS = [
    ("levelup", "LEVEL UP", "MORE POINTS"),
    ("clone", "CLONE", "ONE MORE BALL"),
    ("gem", "GEMS", "BUY NEW BALLS"),
    ("enlarge", "ENLARGE", "BIG BALL, THEN 3"),
]


def tutorial(w, h):
    """How to play, drawn in the game's own look: drag the platform, bounce the
    balls into the catcher, and what each of the four power-ups does."""
    out = [svg.path(svg.rounded_rect_d(0, 0, w, h, w * 0.05), fill=palette.PANEL),
           svg.stroke_d(svg.rounded_rect_d(4, 4, w - 8, h - 8, w * 0.05), 8, stroke=svg.grey(0.3))]
    out.append(svg.group(tutorial_field(w, h * 0.5)))
    ink = "#fff"
    out.append(words("DRAG THE PLATFORM", w / 2, h * 0.54, w * 0.84, h * 0.042, ink))
    out.append(words("BOUNCE THE BALLS INTO THE CATCHER", w / 2, h * 0.595, w * 0.88, h * 0.034,
                     svg.grey(0.75), "Regular"))
    out.append(svg.line([(w * 0.1, h * 0.64), (w * 0.9, h * 0.64)], 3, stroke=svg.grey(0.3)))
    out.append(words("POWER-UPS", w / 2, h * 0.68, w * 0.6, h * 0.034, palette.GOLD))
    r = w * 0.058
    text_w = w * 0.29
    # One size for all four names and one for all four effects, so the grid reads evenly.
    name_size = min(font.fit_size(n, text_w, h * 0.034, "Bold", 0.04) for _, n, _ in TUTORIAL_POWERUPS)
    effect_size = min(font.fit_size(e, text_w, h * 0.03, "Regular", 0.02) for _, _, e in TUTORIAL_POWERUPS)
    for i, (kind, name, effect) in enumerate(TUTORIAL_POWERUPS):
        col, row = i % 2, i // 2
        x, y = w * (0.09 + 0.44 * col), h * (0.77 + 0.135 * row)
        out += tutorial_powerup(kind, x, y, r)
        tx = x + r * 1.3
        out.append(svg.text(name, tx, y - h * 0.014, name_size, "Bold", ink, "start", 0.04))
        out.append(svg.text(effect, tx, y + h * 0.028, effect_size, "Regular", svg.grey(0.75), "start", 0.02))
    return out, []


def share_box(w, h):
    """The score card's ground. The game scales it to the width of a square card
    and centres it, so everything that must show lies in the middle square; the
    bands above and below it are only ground. Inside that square (fractions of its
    side from its bottom) the game writes the best score at 0.535, the challenge
    at 0.4 and the hashtag at 0.065: the logo goes above, the frame around the
    score and the challenge, and a row of level colours between frame and hashtag."""
    out = [svg.rect(0, 0, w, h, fill=palette.PANEL)]
    gid = svg.new_id("card")
    defs = [svg.linear_gradient(gid, 0, 0, 0, h, [(0, palette.BACKDROP, 1), (1, palette.PANEL, 1)])]
    out.append(svg.rect(0, 0, w, h, fill="url(#%s)" % gid))

    def y(up):  # a height in the square, as a fraction of its side, to a picture row
        return (h + w) / 2 - up * w

    out.append(svg.path(font.text_path("PRISMO", w / 2, y(0.875), font.fit_size("PRISMO", w * 0.6, w * 0.13, "Bold", 0.12),
                                       "Bold", "middle", 0.12), fill="#fff"))
    out.append(svg.stroke_d(svg.rounded_rect_d(w * 0.05, y(0.745), w * 0.9, w * (0.745 - 0.295), w * 0.06), w * 0.012,
                            stroke=palette.GOLD))
    out.append(words("BEST SCORE", w / 2, y(0.685), w * 0.5, w * 0.045, palette.GOLD, "Regular"))
    colours = [(255, 255, 255), (255, 210, 0), (18, 217, 46), (0, 186, 255), (202, 58, 246), (250, 48, 89)]
    for i, c in enumerate(colours):
        out.append(svg.circle(w * (0.25 + 0.1 * i), y(0.2), w * 0.022, fill=c))
    return out, defs


def scroll_pill(w, h):
    return [svg.rect(w * 0.1, w * 0.1, w * 0.8, h - w * 0.2, rx=w * 0.4, fill="#fff")], []


# -- shop -----------------------------------------------------------------------------------

def field(w, h):
    return [svg.path(svg.rounded_rect_d(w * 0.02, w * 0.02, w * 0.96, h - w * 0.04, w * 0.1), fill="#fff")], []


def dark_panel(w, h):
    return [svg.path(svg.rounded_rect_d(0, 0, w, h, w * 0.08), fill=(24, 24, 24))], []


def veiled(glyph):
    def draw(w, h):
        out = [svg.path(svg.rounded_rect_d(0, 0, w, h, w * 0.08), fill="#000", fill_opacity=0.62)]
        out += _listify(glyph(w / 2, h / 2, w * 0.36, "#fff"))
        return out, []
    return draw


def check(w, h):
    return [icons.tick(w / 2, h / 2, w * 0.8, DARK)], []


def video_button(w, h):
    return [pill(w, h, "#fff")], []


def pictures():
    return [
        P("finger_icon.png", 256, 256, finger, tinted=True),
        P("customize_button/btn.png", 360, 216, customize_tab, tinted=True),
        P("customize_button/icn.png", 128, 128, customize_icon, tinted=True),
        P("button_add.png", 256, 256, add_button(True)),
        P("button_add_disabled.png", 256, 256, add_button(False)),
        P("settings/settings_button.png", 128, 128, glyph_only(lambda x, y, s, f: icons.gear(x, y, s, f), 0.9)),
        P("pause/button_pause.png", 128, 128, round_icon(icons.pause)),
        P("coins/coin_blur.png", 128, 128, coin_blur, tinted=True),
        P("coins/bubble.png", 140, 128, bubble),
        P("shop/gem_pink.png", 96, 96, effects.gem_drawing(palette.PINK)),
        P("shop/money_inactive.png", 96, 96, effects.gem_drawing((150, 150, 150))),
        P("splash_quorvel/splash_quorvel_title.png", 1000, 240, wordmark("QUORVEL")),
        P("splash_quorvel/splash_brenik_title.png", 1000, 240, wordmark("BRENIK", "Regular", 0.3)),
        P("loading/01logo.png", 1200, 320, logo(False)),
        P("loading/02logo.png", 1200, 320, logo(True)),
        P("shop/back.png", 96, 96, glyph_only(icons.back_arrow, 0.85), tinted=True),
        P("pause/line.png", 800, 8, thin_line, tinted=True),
        P("pause/leaderboards.png", 880, 176, word_button("LEADERBOARDS", "outline", icons.podium)),
        P("pause/restart.png", 880, 176, word_button("RESTART", "outline")),
        P("pause/resume.png", 760, 176, word_button("RESUME", "solid", icons.play)),
        P("continue/play.png", 800, 196, word_button("WATCH VIDEO", "accent", icons.play)),
        P("continue/no_thanks.png", 800, 156, word_button("NO, THANKS", "outline")),
        P("continue/bar.png", 800, 24, bar, tinted=True),
        P("continue/arrow.png", 64, 192, arrow_up),
        P("continue/loading_icon_1.png", 128, 128, spinner),
        P("continue/loading_icon_2.png", 32, 32, dot),
        P("gameover/play.png", 320, 320, round_icon(icons.play, fill=palette.PINK)),
        P("gameover/leaderboards.png", 192, 192, round_icon(icons.podium)),
        P("gameover/share.png", 192, 192, round_icon(icons.share)),
        P("gameover/rate.png", 192, 192, round_icon(icons.star)),
        P("gameover/fb.png", 192, 192, round_icon(icons.letter_f)),
        P("gameover/insta.png", 192, 192, round_icon(icons.camera)),
        P("settings/how.png", 720, 160, word_button("HOW TO PLAY", "outline")),
        P("settings/sound_on.png", 720, 160,
          word_button("SOUND ON", "outline", lambda x, y, s, f: icons.speaker(x, y, s, f, True))),
        P("settings/sound_off.png", 720, 160,
          word_button("SOUND OFF", "outline", lambda x, y, s, f: icons.speaker(x, y, s, f, False))),
        P("settings/separator.png", 512, 256, separator),
        P("settings/fb.png", 128, 128, round_icon(icons.letter_f)),
        P("settings/inst.png", 128, 128, round_icon(icons.camera)),
        P("settings/zembla_promo.png", 256, 256, promo("ZEMBLA", (0, 150, 200), zembla_emblem)),
        P("settings/kestrel_promo.png", 256, 256, promo("KESTREL", (235, 120, 30), kestrel_emblem)),
        P("howtoplay/tutorial.png", 900, 1200, tutorial),
        P("howtoplay/got_it.png", 640, 176, word_button("GOT IT!", "accent")),
        P("exit/yes.png", 320, 160, word_button("YES", "accent")),
        P("exit/no.png", 320, 160, word_button("NO", "outline")),
        P("share/share_box.png", 1152, 2048, share_box),
        P("scroll_indicator.png", 32, 96, scroll_pill, tinted=True),
        P("shop/field.png", 300, 388, field, tinted=True),
        P("shop/bg_black.png", 276, 276, dark_panel),
        P("shop/locked.png", 276, 276, veiled(icons.padlock)),
        P("shop/fb_icon.png", 276, 276, veiled(icons.letter_f)),
        P("shop/instagram_icon.png", 276, 276, veiled(icons.camera)),
        P("shop/check.png", 96, 96, check),
        P("shop/button_video_white.png", 660, 160, video_button, tinted=True),
        P("shop/video_icon.png", 128, 96, glyph_only(icons.video, 0.75)),
        P("shop/shop_line.png", 800, 8, thin_line, tinted=True),
    ]
