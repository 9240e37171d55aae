"""Glyphs shared by buttons and screens, drawn into a box (x, y, size)."""

import math

from . import svg


def play(cx, cy, s, fill="#fff"):
    """A play triangle whose visual centre sits on (cx, cy)."""
    pts = [(cx - 0.36 * s, cy - 0.46 * s), (cx + 0.5 * s, cy), (cx - 0.36 * s, cy + 0.46 * s)]
    return svg.path(svg.poly_d(pts), fill=fill, stroke=fill, stroke_width=0.12 * s, stroke_linejoin="round")


def podium(cx, cy, s, fill="#fff"):
    w = s * 0.28
    out = []
    for dx, hh in ((-1, 0.55), (0, 0.85), (1, 0.4)):
        x = cx + dx * w * 1.12 - w / 2
        out.append(svg.rect(x, cy + s * 0.45 - s * hh, w, s * hh, rx=s * 0.05, fill=fill))
    return out


def share(cx, cy, s, fill="#fff"):
    lw = s * 0.1
    box = [(cx - 0.38 * s, cy - 0.1 * s), (cx - 0.38 * s, cy + 0.45 * s), (cx + 0.38 * s, cy + 0.45 * s),
           (cx + 0.38 * s, cy - 0.1 * s)]
    return [svg.line(box, lw, stroke=fill),
            svg.line([(cx, cy + 0.15 * s), (cx, cy - 0.5 * s)], lw, stroke=fill),
            svg.line([(cx - 0.2 * s, cy - 0.3 * s), (cx, cy - 0.5 * s), (cx + 0.2 * s, cy - 0.3 * s)], lw, stroke=fill)]


def star(cx, cy, s, fill="#fff"):
    return svg.path(svg.poly_d(svg.star_points(cx, cy + 0.04 * s, 0.52 * s, 0.22 * s, 5)), fill=fill,
                    stroke=fill, stroke_width=0.06 * s, stroke_linejoin="round")


def letter_f(cx, cy, s, fill="#fff"):
    lw = s * 0.16
    d = "M%s %s L%s %s Q%s %s %s %s L%s %s" % tuple(svg.fmt(v) for v in (
        cx - 0.02 * s, cy + 0.5 * s, cx - 0.02 * s, cy - 0.2 * s, cx - 0.02 * s, cy - 0.48 * s,
        cx + 0.3 * s, cy - 0.48 * s, cx + 0.32 * s, cy - 0.48 * s))
    return [svg.stroke_d(d, lw, stroke=fill, cap="butt", join="round"),
            svg.line([(cx - 0.26 * s, cy - 0.08 * s), (cx + 0.26 * s, cy - 0.08 * s)], lw, stroke=fill, cap="butt")]


def camera(cx, cy, s, fill="#fff"):
    """A plain camera: body, viewfinder bump and lens."""
    body = svg.rounded_rect_d(cx - 0.5 * s, cy - 0.26 * s, s, 0.68 * s, 0.12 * s)
    bump = svg.rounded_rect_d(cx - 0.2 * s, cy - 0.4 * s, 0.4 * s, 0.2 * s, 0.06 * s)
    lens = svg.circle_d(cx, cy + 0.08 * s, 0.2 * s)
    return [svg.path(body + bump, fill=fill),
            svg.path(lens, fill="#000", fill_opacity=0.45),
            svg.circle(cx, cy + 0.08 * s, 0.11 * s, fill=fill)]


def gear(cx, cy, s, fill="#fff", hole="#000"):
    teeth = 8
    pts = []
    for i in range(teeth * 4):
        a = 2 * math.pi * i / (teeth * 4) - math.pi / (teeth * 4)
        r = 0.5 * s if (i % 4) in (1, 2) else 0.38 * s
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    cid = svg.new_id("gear")
    d = svg.poly_d(pts) + svg.circle_d(cx, cy, 0.17 * s)
    return svg.path(d, fill=fill, fill_rule="evenodd", stroke=fill, stroke_width=0.03 * s,
                    stroke_linejoin="round", id=cid)


def pause(cx, cy, s, fill="#fff"):
    w, h = 0.18 * s, 0.62 * s
    return [svg.rect(cx - 0.26 * s, cy - h / 2, w, h, rx=w * 0.3, fill=fill),
            svg.rect(cx + 0.08 * s, cy - h / 2, w, h, rx=w * 0.3, fill=fill)]


def speaker(cx, cy, s, fill="#fff", on=True):
    lw = s * 0.09
    out = [svg.path(svg.poly_d([(cx - 0.45 * s, cy - 0.15 * s), (cx - 0.25 * s, cy - 0.15 * s),
                                (cx - 0.02 * s, cy - 0.38 * s), (cx - 0.02 * s, cy + 0.38 * s),
                                (cx - 0.25 * s, cy + 0.15 * s), (cx - 0.45 * s, cy + 0.15 * s)]), fill=fill,
                    stroke=fill, stroke_width=0.04 * s, stroke_linejoin="round")]
    if on:
        for r in (0.2, 0.36):
            out.append(svg.stroke_d("M%s %s A%s %s 0 0 1 %s %s" % tuple(svg.fmt(v) for v in (
                cx + 0.1 * s, cy - r * s, r * s, r * s, cx + 0.1 * s, cy + r * s)), lw, stroke=fill))
    else:
        out.append(svg.line([(cx + 0.14 * s, cy - 0.16 * s), (cx + 0.46 * s, cy + 0.16 * s)], lw, stroke=fill))
        out.append(svg.line([(cx + 0.14 * s, cy + 0.16 * s), (cx + 0.46 * s, cy - 0.16 * s)], lw, stroke=fill))
    return out


def back_arrow(cx, cy, s, fill="#fff"):
    lw = s * 0.14
    return [svg.line([(cx + 0.42 * s, cy), (cx - 0.36 * s, cy)], lw, stroke=fill),
            svg.line([(cx - 0.02 * s, cy - 0.36 * s), (cx - 0.4 * s, cy), (cx - 0.02 * s, cy + 0.36 * s)], lw,
                     stroke=fill)]


def padlock(cx, cy, s, fill="#fff"):
    return [svg.stroke_d("M%s %s L%s %s A%s %s 0 0 1 %s %s L%s %s" % tuple(svg.fmt(v) for v in (
        cx - 0.24 * s, cy, cx - 0.24 * s, cy - 0.2 * s, 0.24 * s, 0.24 * s, cx + 0.24 * s, cy - 0.2 * s,
        cx + 0.24 * s, cy)), 0.11 * s, stroke=fill, cap="butt"),
        svg.rect(cx - 0.38 * s, cy - 0.04 * s, 0.76 * s, 0.56 * s, rx=0.1 * s, fill=fill),
        svg.circle(cx, cy + 0.2 * s, 0.07 * s, fill="#000", fill_opacity=0.55),
        svg.rect(cx - 0.025 * s, cy + 0.2 * s, 0.05 * s, 0.16 * s, fill="#000", fill_opacity=0.55)]


def tick(cx, cy, s, fill="#fff"):
    return svg.line([(cx - 0.36 * s, cy + 0.02 * s), (cx - 0.1 * s, cy + 0.28 * s), (cx + 0.4 * s, cy - 0.26 * s)],
                    0.15 * s, stroke=fill)


def video(cx, cy, s, fill="#fff"):
    return [svg.rect(cx - 0.5 * s, cy - 0.3 * s, 0.68 * s, 0.6 * s, rx=0.1 * s, fill=fill),
            svg.path(svg.poly_d([(cx + 0.22 * s, cy - 0.08 * s), (cx + 0.5 * s, cy - 0.28 * s),
                                 (cx + 0.5 * s, cy + 0.28 * s), (cx + 0.22 * s, cy + 0.08 * s)]), fill=fill,
                     stroke=fill, stroke_width=0.05 * s, stroke_linejoin="round")]


def up_arrow(cx, cy, w, h, fill="#fff"):
    lw = w * 0.32
    return [svg.line([(cx, cy + h * 0.46), (cx, cy - h * 0.3)], lw, stroke=fill),
            svg.path(svg.poly_d([(cx, cy - h * 0.48), (cx + w * 0.48, cy - h * 0.18), (cx - w * 0.48, cy - h * 0.18)]),
                     fill=fill, stroke=fill, stroke_width=w * 0.04, stroke_linejoin="round")]
