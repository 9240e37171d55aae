"""Ball skins and their trails. Every skin is a white disc of the same size
with its motif in grey, so the level colour tints it and its silhouette stays
round; trails are grey patterns on black, because the game adds them onto the
field (their brightness is their colour)."""

import math
import random

from . import svg

SKIN_SIZE = 192
MOTIF = svg.grey(0.42)
SOFT = svg.grey(0.72)
R = 47.0          # the disc's radius in the 100-unit drawing box


def C(x, y, r, fill=MOTIF, **kw):
    return svg.circle(x, y, r, fill=fill, **kw)


def P(d, fill=MOTIF, **kw):
    return svg.path(d, fill=fill, **kw)


def S(d, width, stroke=MOTIF, **kw):
    return svg.stroke_d(d, width, stroke=stroke, **kw)


def poly(points, fill=MOTIF, **kw):
    return svg.path(svg.poly_d(points), fill=fill, **kw)


def heart_path(cx, cy, s):
    k = [(-0.55, 0.42), (-0.95, 0.05), (-0.62, -0.42), (-0.38, -0.8), (-0.02, -0.55), (0, -0.22)]
    left = "C%s %s %s %s %s %s C%s %s %s %s %s %s" % tuple(
        svg.fmt(v) for x, y in k for v in (cx + x * s, cy + y * s))
    right = "C%s %s %s %s %s %s C%s %s %s %s %s %s" % tuple(
        svg.fmt(v) for x, y in [(0.02, -0.55), (0.38, -0.8), (0.62, -0.42), (0.95, 0.05), (0.55, 0.42), (0, 0.75)]
        for v in (cx + x * s, cy + y * s))
    return "M%s %s %s %sZ" % (svg.fmt(cx), svg.fmt(cy + 0.75 * s), left, right)


def star(cx, cy, ro, ri, n=5, rot=-90, fill=MOTIF):
    return poly(svg.star_points(cx, cy, ro, ri, n, rot), fill=fill)


# -- the motifs, drawn in a 100 x 100 box around the disc ---------------------------------

def m_default():
    return []


def m_hearty():
    return [P(heart_path(50, 48, 34))]


def m_sleek():
    return [S("M22 66 L66 22", 9, stroke=SOFT), S("M34 78 L78 34", 5, stroke=SOFT)]


def m_tomato():
    return [star(50, 24, 16, 6, 5, -90), C(50, 15, 3.5), C(38, 52, 6, fill=SOFT)]


def m_moon():
    return [P("M58 16 A34 34 0 1 0 84 62 A27 27 0 1 1 58 16Z"), star(67, 30, 6, 2.5, 4, 0), C(76, 44, 2.5)]


def m_starry():
    return [star(50, 52, 34, 14, 5)]


def m_shuriken():
    pts = []
    for i in range(4):
        a = math.radians(90 * i - 90)
        pts.append((50 + 38 * math.cos(a), 50 + 38 * math.sin(a)))
        b = math.radians(90 * i - 45)
        pts.append((50 + 11 * math.cos(b), 50 + 11 * math.sin(b)))
    return [poly(pts), C(50, 50, 5, fill="#fff")]


def m_sunny():
    out = [C(50, 50, 17)]
    for i in range(12):
        a = math.radians(30 * i)
        out.append(svg.line([(50 + 24 * math.cos(a), 50 + 24 * math.sin(a)),
                             (50 + 36 * math.cos(a), 50 + 36 * math.sin(a))], 5, stroke=MOTIF))
    return out


def m_pick():
    return [P("M50 86 C38 70 18 44 20 30 C22 16 36 14 50 14 C64 14 78 16 80 30 C82 44 62 70 50 86Z")]


def m_square():
    return [P(svg.rounded_rect_d(24, 24, 52, 52, 10)), P(svg.rounded_rect_d(36, 36, 28, 28, 5), fill="#fff")]


def m_head():
    return [P("M14 46 C14 22 32 10 52 10 C74 10 88 24 86 46 C78 34 62 30 50 36 C38 28 22 34 14 46Z"),
            C(38, 56, 5), C(62, 56, 5), S("M40 72 Q50 78 60 72", 4.5, cap="round")]


def m_twisty():
    pts = []
    for i in range(0, 181):
        t = i / 180
        a = t * 4.2 * math.pi
        r = 4 + 32 * t
        pts.append((50 + r * math.cos(a), 50 + r * math.sin(a)))
    return [svg.line(pts, 6.5, stroke=MOTIF)]


def m_batsy():
    return [P("M50 38 L45 30 L43 40 C34 34 22 34 12 42 C22 46 24 52 22 60 C30 54 38 56 40 64 "
              "C44 58 48 58 50 62 C52 58 56 58 60 64 C62 56 70 54 78 60 C76 52 78 46 88 42 "
              "C78 34 66 34 57 40 L55 30Z")]


def m_shroom():
    return [P("M14 54 C14 30 30 18 50 18 C70 18 86 30 86 54Z"), P(svg.rounded_rect_d(40, 54, 20, 26, 8)),
            C(36, 36, 6, fill="#fff"), C(60, 30, 5, fill="#fff"), C(70, 46, 4, fill="#fff")]


def m_boat():
    return [poly([(18, 58), (82, 58), (70, 74), (30, 74)]), poly([(48, 20), (48, 54), (24, 54)]),
            poly([(53, 26), (53, 54), (74, 54)], fill=SOFT)]


def m_windy():
    return [S("M16 36 L58 36 C70 36 72 20 62 18 C54 16 50 24 54 28", 6, cap="round"),
            S("M16 52 L74 52 C86 52 88 68 78 70 C70 72 66 64 70 60", 6, cap="round"),
            S("M22 68 L50 68", 6, cap="round")]


def m_leafy():
    return [P("M24 78 C20 44 40 20 80 18 C82 56 60 80 24 78Z"), S("M26 76 C40 60 54 44 70 30", 4,
                                                                     stroke="#fff", cap="round")]


def m_crest():
    return [P("M50 14 L80 24 C80 54 70 74 50 86 C30 74 20 54 20 24Z"),
            P("M50 26 L68 32 C68 52 62 66 50 74Z", fill="#fff")]


def m_diamond():
    return [poly([(50, 14), (80, 50), (50, 86), (20, 50)]), poly([(50, 26), (50, 50), (30, 50)], fill=SOFT)]


def m_mousey():
    return [C(28, 30, 14), C(72, 30, 14), C(28, 30, 7, fill=SOFT), C(72, 30, 7, fill=SOFT),
            C(40, 56, 4.5), C(60, 56, 4.5), P("M45 68 L55 68 L50 74Z")]


def m_tooth():
    return [P("M26 28 C26 16 40 14 50 20 C60 14 74 16 74 28 C74 44 68 50 66 70 C65 82 56 82 55 70 "
              "C54 62 46 62 45 70 C44 82 35 82 34 70 C32 50 26 44 26 28Z")]


def m_bowly():
    return [C(40, 34, 7), C(58, 30, 7), C(54, 48, 7)]


def m_radio():
    out = [C(30, 70, 7)]
    for r in (20, 34, 48):
        out.append(S("M%s 70 A%s %s 0 0 0 30 %s" % (svg.fmt(30 + r), r, r, svg.fmt(70 - r)), 7, cap="round"))
    return out


def m_loud():
    return [poly([(18, 40), (32, 40), (50, 24), (50, 76), (32, 60), (18, 60)]),
            S("M60 38 Q68 50 60 62", 6, cap="round"), S("M70 28 Q84 50 70 72", 6, cap="round")]


def m_cosy():
    return [S("M10 40 C30 30 70 30 90 40", 5), S("M8 56 C30 46 70 46 92 56", 5),
            S("M16 72 C34 62 66 62 84 72", 5), S("M34 10 C24 40 26 70 40 92", 5)]


def m_spades():
    return [P("M50 14 C62 30 84 40 80 58 C76 72 60 70 54 62 C56 72 60 78 66 84 L34 84 C40 78 44 72 46 62 "
              "C40 70 24 72 20 58 C16 40 38 30 50 14Z")]


def m_smiley():
    return [C(37, 40, 6), C(63, 40, 6), S("M28 58 Q50 80 72 58", 7, cap="round")]


def m_bolt():
    return [poly([(58, 10), (24, 56), (46, 56), (38, 90), (76, 40), (54, 40), (64, 10)])]


def m_tennis():
    return [S("M18 18 C40 36 40 64 18 82", 6), S("M82 18 C60 36 60 64 82 82", 6)]


def m_shutter():
    out = []
    for i in range(6):
        a0, a1 = math.radians(60 * i), math.radians(60 * i + 60)
        out.append(poly([(50 + 36 * math.cos(a0), 50 + 36 * math.sin(a0)),
                         (50 + 36 * math.cos(a1), 50 + 36 * math.sin(a1)),
                         (50 + 12 * math.cos(a1 + 0.6), 50 + 12 * math.sin(a1 + 0.6))],
                        fill=MOTIF if i % 2 else SOFT))
    return out


def m_clover():
    out = []
    for i in range(4):
        a = 90 * i + 45
        out.append(svg.group([P(heart_path(50, 30, 22))],
                             transform="rotate(%d 50 50)" % a))
    out.append(S("M50 50 Q56 70 66 80", 5, cap="round"))
    return out


def m_drop():
    return [P("M50 12 C60 30 76 44 76 60 C76 76 64 86 50 86 C36 86 24 76 24 60 C24 44 40 30 50 12Z"),
            S("M36 62 Q38 72 46 76", 4, stroke="#fff", cap="round")]


def m_ghost():
    return [P("M24 84 L24 44 C24 26 36 16 50 16 C64 16 76 26 76 44 L76 84 L67 76 L58 84 L50 76 L42 84 L33 76Z"),
            C(41, 44, 5, fill="#fff"), C(59, 44, 5, fill="#fff")]


def m_acorn():
    return [P("M22 42 C22 26 36 20 50 20 C64 20 78 26 78 42Z"), S("M50 20 L52 10", 5, cap="round"),
            P("M28 44 L72 44 C72 64 62 80 50 86 C38 80 28 64 28 44Z", fill=SOFT)]


def m_flame():
    return [P("M50 10 C56 28 76 38 76 60 C76 76 64 88 50 88 C36 88 24 76 24 60 C24 46 34 38 36 26 "
              "C42 34 42 40 44 46 C48 34 52 24 50 10Z"),
            P("M50 52 C54 60 62 64 62 72 C62 80 56 84 50 84 C44 84 38 80 38 72 C38 64 46 60 50 52Z", fill="#fff")]


def m_royal():
    return [poly([(18, 68), (18, 32), (34, 48), (50, 24), (66, 48), (82, 32), (82, 68)]),
            P(svg.rounded_rect_d(18, 72, 64, 9, 3)), C(18, 30, 5), C(50, 22, 5), C(82, 30, 5)]


def m_balloon():
    return [P("M50 12 C66 12 76 24 76 40 C76 58 62 70 50 72 C38 70 24 58 24 40 C24 24 34 12 50 12Z"),
            poly([(46, 76), (54, 76), (50, 71)]), S("M50 76 Q44 84 52 92", 3, cap="round"),
            S("M36 30 Q38 22 46 20", 4, stroke="#fff", cap="round")]


def m_dice():
    return [P(svg.rounded_rect_d(20, 20, 60, 60, 12)), C(34, 34, 6, fill="#fff"), C(66, 34, 6, fill="#fff"),
            C(50, 50, 6, fill="#fff"), C(34, 66, 6, fill="#fff"), C(66, 66, 6, fill="#fff")]


def m_alien():
    return [P("M50 12 C70 12 82 26 82 42 C82 62 62 84 50 88 C38 84 18 62 18 42 C18 26 30 12 50 12Z"),
            svg.group([P("M0 0 C10 -2 18 4 18 10 C10 12 2 8 0 0Z", fill="#fff")],
                      transform="translate(28 40)"),
            svg.group([P("M0 0 C-10 -2 -18 4 -18 10 C-10 12 -2 8 0 0Z", fill="#fff")],
                      transform="translate(72 40)")]


# Skin ball image name -> motif, and its trail image name (from the shop's catalogue).
SKINS = [
    ("circle_0", m_default, "tail"), ("circle_1", m_hearty, "tail_38"), ("circle_2", m_sleek, "tail_2"),
    ("circle_3", m_tomato, "tail_28"), ("circle_4", m_moon, "tail_4"), ("circle_5", m_starry, "tail_5"),
    ("circle_6", m_shuriken, "tail_15"), ("circle_7", m_sunny, "tail_7"), ("circle_8", m_pick, "tail_8"),
    ("circle_9", m_square, "tail_18"), ("circle_10", m_head, "tail_6"), ("circle_11", m_twisty, "tail_33"),
    ("circle_12", m_batsy, "tail_21"), ("circle_13", m_shroom, "tail_13"), ("circle_14", m_boat, "tail_14"),
    ("circle_15", m_windy, "tail_10"), ("circle_16", m_leafy, "tail_16"), ("circle_17", m_crest, "tail_17"),
    ("circle_18", m_diamond, "tail_34"), ("circle_19", m_mousey, "tail_19"), ("circle_20", m_tooth, "tail_20"),
    ("circle_21", m_bowly, "tail_12"), ("circle_22", m_radio, "tail_22"), ("circle_23", m_loud, "tail_36"),
    ("circle_24", m_cosy, "tail_24"), ("circle_25", m_spades, "tail_25"), ("circle_26", m_smiley, "tail_26"),
    ("circle_27", m_bolt, "tail_27"), ("circle_28", m_tennis, "tail_28"), ("circle_29", m_shutter, "tail_29"),
    ("circle_30", m_clover, "tail_8"), ("circle_31", m_drop, "tail_33"), ("circle_32", m_ghost, "tail_1"),
    ("circle_33", m_acorn, "tail_34"), ("circle_34", m_flame, "tail_23"), ("circle_35", m_royal, "tail_35"),
    ("circle_36", m_balloon, "tail_9"), ("circle_37", m_dice, "tail_37"), ("circle_38", m_alien, "tail_32"),
]


def draw_skin(motif):
    def draw(w, h):
        cid = svg.new_id("disc")
        k = w / 100.0
        inner = svg.group(motif(), clip_path="url(#%s)" % cid)
        body = svg.group([svg.circle(50, 50, R), inner], transform="scale(%s)" % svg.fmt(k))
        return [body], [svg.clip_path(cid, svg.circle_d(50, 50, R - 0.01))]
    return draw


# -- trails ---------------------------------------------------------------------------------

def trail_style(name):
    """A pattern for every trail name, picked from its number so each looks different."""
    styles = ["soft", "dots", "double", "zigzag", "wave", "stars", "hearts", "diamonds", "chevrons", "rings",
              "dashes", "helix", "triple", "sparkles", "bubbles", "ladder", "core", "glow", "checker", "beads"]
    if name == "tail":
        return "soft", 0
    n = int(name.split("_")[1])
    return styles[n % len(styles)], n


def draw_trail(name):
    style, n = trail_style(name)

    def draw(w, h):
        # u (x) runs across the ribbon, v (y) along it from its oldest end at the top.
        gid, fid, mid = svg.new_id("across"), svg.new_id("along"), svg.new_id("m")
        defs = [svg.linear_gradient(gid, 0, 0, w, 0, [(0, "#fff", 0), (0.25, "#fff", 0.6), (0.5, "#fff", 1),
                                                      (0.75, "#fff", 0.6), (1, "#fff", 0)]),
                svg.linear_gradient(fid, 0, 0, 0, h, [(0, "#fff", 0.1), (1, "#fff", 1)])]
        cx = w / 2
        shapes = []
        rnd = random.Random(n)
        reps = 4 + n % 3
        step = h / reps
        if style in ("soft", "glow", "core"):
            width = {"soft": 1.0, "glow": 1.0, "core": 0.4}[style]
            shapes.append(svg.rect(cx - w * width / 2, 0, w * width, h, fill="url(#%s)" % gid))
            if style == "core":
                shapes.append(svg.rect(cx - w * 0.08, 0, w * 0.16, h, fill="#fff"))
        elif style == "dots":
            shapes += [svg.circle(cx, step * (i + 0.5), w * 0.22) for i in range(reps)]
        elif style == "beads":
            shapes += [svg.circle(cx, step * (i + 0.5), w * (0.12 + 0.2 * (i + 1) / reps)) for i in range(reps)]
        elif style in ("double", "triple"):
            xs = (0.3, 0.7) if style == "double" else (0.2, 0.5, 0.8)
            shapes += [svg.rect(w * x - w * 0.07, 0, w * 0.14, h) for x in xs]
        elif style in ("zigzag", "wave", "helix"):
            pts, pts2 = [], []
            for i in range(0, 97):
                t = i / 96
                y = t * h
                if style == "zigzag":
                    f = (t * reps * 2) % 2
                    off = (f if f < 1 else 2 - f) - 0.5
                else:
                    off = 0.5 * math.sin(t * reps * 2 * math.pi)
                pts.append((cx + off * w * 0.6, y))
                pts2.append((cx - off * w * 0.6, y))
            shapes.append(svg.line(pts, w * 0.14))
            if style == "helix":
                shapes.append(svg.line(pts2, w * 0.14, stroke=svg.grey(0.6)))
        elif style in ("stars", "sparkles"):
            for i in range(reps):
                y = step * (i + 0.5)
                shapes.append(poly(svg.star_points(cx, y, w * 0.4, w * (0.17 if style == "stars" else 0.08),
                                                   5 if style == "stars" else 4), fill="#fff"))
        elif style == "hearts":
            shapes += [P(heart_path(cx, step * (i + 0.5), w * 0.42), fill="#fff") for i in range(reps)]
        elif style == "diamonds":
            shapes += [poly([(cx, step * i + 2), (cx + w * 0.38, step * (i + 0.5)), (cx, step * (i + 1) - 2),
                             (cx - w * 0.38, step * (i + 0.5))], fill="#fff") for i in range(reps)]
        elif style == "chevrons":
            shapes += [svg.line([(w * 0.15, step * (i + 0.7)), (cx, step * (i + 0.3)), (w * 0.85, step * (i + 0.7))],
                                w * 0.12) for i in range(reps)]
        elif style == "rings":
            shapes += [svg.ring(cx, step * (i + 0.5), w * 0.28, w * 0.09) for i in range(reps)]
        elif style == "dashes":
            shapes += [svg.rect(cx - w * 0.12, step * i + step * 0.15, w * 0.24, step * 0.6, rx=w * 0.12)
                       for i in range(reps)]
        elif style == "bubbles":
            for _ in range(reps * 3):
                shapes.append(svg.circle(rnd.uniform(w * 0.25, w * 0.75), rnd.uniform(0, h), rnd.uniform(w * 0.06,
                                                                                                        w * 0.16)))
        elif style == "ladder":
            shapes += [svg.rect(w * 0.2, 0, w * 0.08, h), svg.rect(w * 0.72, 0, w * 0.08, h)]
            shapes += [svg.rect(w * 0.2, step * (i + 0.45), w * 0.6, step * 0.1) for i in range(reps)]
        elif style == "checker":
            for i in range(reps * 2):
                x = w * (0.25 if i % 2 else 0.5)
                shapes.append(svg.rect(x, step * i / 2, w * 0.25, step / 2))
        defs.append(svg.mask(mid, [svg.rect(0, 0, w, h, fill="url(#%s)" % fid)], w, h))
        pattern = svg.group(shapes, mask="url(#%s)" % mid)
        return [svg.rect(0, 0, w, h, fill="#000"), pattern], defs

    return draw


def trail_names():
    seen = []
    for _, _, t in SKINS:
        if t not in seen:
            seen.append(t)
    return seen


def pictures():
    pics = [svg.Picture("balls/%s.png" % name, SKIN_SIZE, SKIN_SIZE, draw_skin(motif), tinted=True)
            for name, motif, _ in SKINS]
    pics += [svg.Picture("tails/%s.png" % t, 64, 128, draw_trail(t), tinted=True) for t in trail_names()]
    # The trail every ball starts with, before the shop's skin replaces it.
    pics.append(svg.Picture("tail.png", 64, 128, draw_trail("tail"), tinted=True))
    return pics
