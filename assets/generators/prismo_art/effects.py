"""Small pictures of the playfield: discs, rings, trails, bursts, the fan, the
arrows and the power-ups."""

import math

from . import palette, svg

P = svg.Picture


def gem_shape(cx, cy, w, colour=palette.PINK):
    """A cut gem seen from the front: crown facets over a pointed pavilion."""
    h = w * 0.82
    top, girdle, bottom = cy - h * 0.45, cy - h * 0.12, cy + h * 0.55
    l, r = cx - w / 2, cx + w / 2
    tl, tr = cx - w * 0.27, cx + w * 0.27
    light = palette.mix(colour, (255, 255, 255), 0.45)
    dark = palette.mix(colour, (0, 0, 0), 0.25)
    return [
        svg.path(svg.poly_d([(tl, top), (tr, top), (r, girdle), (cx, bottom), (l, girdle)]), fill=colour),
        svg.path(svg.poly_d([(tl, top), (cx, top), (cx - w * 0.12, girdle), (l, girdle)]), fill=light),
        svg.path(svg.poly_d([(cx, top), (tr, top), (r, girdle), (cx + w * 0.12, girdle)]),
                 fill=palette.mix(colour, (255, 255, 255), 0.2)),
        svg.path(svg.poly_d([(cx - w * 0.12, girdle), (cx + w * 0.12, girdle), (cx, bottom)]), fill=dark),
        svg.path(svg.poly_d([(l, girdle), (cx - w * 0.12, girdle), (cx, bottom)]),
                 fill=palette.mix(colour, (255, 255, 255), 0.1)),
    ]


def disc(w, h):
    return [svg.circle(w / 2, h / 2, w / 2 - 1)], []


def ring(w, h):
    return [svg.ring(w / 2, h / 2, w / 2 - w * 0.04, w * 0.06),
            svg.ring(w / 2, h / 2, w / 2 - w * 0.14, w * 0.02, stroke_dasharray="%s %s" % (
                svg.fmt(w * 0.06), svg.fmt(w * 0.05)))], []


def trail(w, h):
    # Across the ribbon: full in the middle, soft at both edges.
    gid = svg.new_id("t")
    g = svg.linear_gradient(gid, 0, 0, 0, h, [(0, "#fff", 0), (0.3, "#fff", 0.85), (0.5, "#fff", 1),
                                              (0.7, "#fff", 0.85), (1, "#fff", 0)])
    return [svg.rect(0, 0, w, h, fill="url(#%s)" % gid)], [g]


def burst(w, h):
    gid = svg.new_id("b")
    g = svg.radial_gradient(gid, w / 2, h / 2, w / 2, [(0, "#fff", 0), (0.55, "#fff", 0.15),
                                                       (0.8, "#fff", 0.9), (0.9, "#fff", 1), (1, "#fff", 0)])
    return [svg.circle(w / 2, h / 2, w / 2, fill="url(#%s)" % gid)], [g]


def fan(w, h):
    cx, cy, r = w / 2, h / 2, w / 2 - 2
    body = []
    for i in range(5):
        a = math.radians(72 * i)
        # A curved blade from the hub to the rim.
        pts = []
        for t in range(0, 11):
            s = t / 10
            ang = a + 0.9 * s
            rr = r * (0.22 + 0.76 * s)
            pts.append((cx + rr * math.cos(ang), cy + rr * math.sin(ang)))
        back = []
        for t in range(10, -1, -1):
            s = t / 10
            ang = a + 0.9 * s + 0.55 * (1 - s * 0.6)
            rr = r * (0.22 + 0.7 * s)
            back.append((cx + rr * math.cos(ang), cy + rr * math.sin(ang)))
        body.append(svg.path(svg.poly_d(pts + back), fill="#fff"))
    body.append(svg.circle(cx, cy, r * 0.3, fill="#fff"))
    body.append(svg.circle(cx, cy, r * 0.12, fill=svg.grey(0.6)))
    return body, []


def triangle(w, h):
    m = w * 0.06
    d = "M%s %s L%s %s L%s %sZ" % tuple(svg.fmt(v) for v in (w / 2, m, w - m, h - m, m, h - m))
    return [svg.path(d, fill="#fff", stroke="#fff", stroke_width=m * 1.6, stroke_linejoin="round")], []


def powerup_circle(w, h):
    # The game tints this disc with the power-up's colour at low opacity; the
    # ring stays the strongest part so it reads as the power-up's edge.
    return [svg.circle(w / 2, h / 2, w / 2 - w * 0.06, fill=svg.grey(0.55)),
            svg.ring(w / 2, h / 2, w / 2 - w * 0.05, w * 0.08)], []


def levelup_icon(w, h):
    s = w / 100
    out = []
    for dy in (0, 26):
        pts = [(20, 58 + dy), (50, 28 + dy), (80, 58 + dy)]
        out.append(svg.line([(x * s, y * s) for x, y in pts], 15 * s))
    return [svg.group(out, transform="translate(0 %s)" % svg.fmt(-7 * s))], []


def clone_icon(w, h):
    r = h * 0.36
    return [svg.circle(w * 0.36, h * 0.55, r, fill=svg.grey(0.75)),
            svg.ring(w * 0.64, h * 0.45, r + h * 0.03, h * 0.06, stroke="#000", stroke_opacity=0.35),
            svg.circle(w * 0.64, h * 0.45, r)], []


def arrows_icon(w, h):
    cx, cy = w / 2, h / 2
    out = []
    for k in range(4):
        a = math.radians(45 + 90 * k)
        ux, uy = math.cos(a), math.sin(a)
        tip = (cx + ux * w * 0.46, cy + uy * h * 0.46)
        base = (cx + ux * w * 0.16, cy + uy * h * 0.16)
        out.append(svg.line([base, tip], w * 0.08))
        px, py = -uy, ux
        wing = w * 0.16
        out.append(svg.line([(tip[0] - ux * wing + px * wing * 0.75, tip[1] - uy * wing + py * wing * 0.75),
                             tip,
                             (tip[0] - ux * wing - px * wing * 0.75, tip[1] - uy * wing - py * wing * 0.75)],
                            w * 0.08))
    return out, []


def gem_drawing(colour=palette.PINK):
    def draw(w, h):
        return gem_shape(w / 2, h / 2 + h * 0.03, w * 0.9, colour), []
    return draw


def pictures():
    return [
        P("circle_0.png", 96, 96, disc, tinted=True),
        P("circle.png", 256, 256, ring, tinted=True),
        P("enlarge_effect.png", 256, 256, burst, tinted=True),
        P("ventiliator.png", 256, 256, fan, tinted=True),
        P("triangle.png", 64, 56, triangle, tinted=True),
        P("powerup_levelup/level_up_circle.png", 256, 256, powerup_circle, tinted=True),
        P("powerup_levelup/level_up_icon.png", 128, 128, levelup_icon, tinted=True),
        P("ball_clone.png", 160, 128, clone_icon),
        P("arrows.png", 128, 128, arrows_icon),
        P("gem.png", 96, 96, gem_drawing()),
        P("gem_big.png", 160, 160, gem_drawing()),
    ]
