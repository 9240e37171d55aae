"""A small SVG writer: pictures are composed as strings of elements inside a
document whose user units are HDR pixels, y pointing down."""

import math

from . import font

_ids = [0]


def fmt(v):
    s = "%.2f" % v
    s = s.rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def new_id(prefix="g"):
    _ids[0] += 1
    return "%s%d" % (prefix, _ids[0])


def reset_ids():
    _ids[0] = 0


def rgb(c):
    if isinstance(c, str):
        return c
    return "#%02x%02x%02x" % tuple(int(round(v)) for v in c[:3])


def grey(level):
    """A grey of the given lightness (0 black, 1 white)."""
    v = max(0, min(255, int(round(255 * level))))
    return "#%02x%02x%02x" % (v, v, v)


def attrs(**kw):
    out = []
    for k, v in kw.items():
        if v is None:
            continue
        k = k.rstrip("_").replace("_", "-")
        if isinstance(v, float):
            v = fmt(v)
        out.append('%s="%s"' % (k, v))
    return " ".join(out)


def poly_d(points, close=True):
    d = "M" + " L".join("%s %s" % (fmt(x), fmt(y)) for x, y in points)
    return d + ("Z" if close else "")


def polys_d(polys):
    return "".join(poly_d(p) for p in polys)


def path(d, fill="#fff", **kw):
    return "<path %s/>" % attrs(d=d, fill=rgb(fill), **kw)


def circle(cx, cy, r, fill="#fff", **kw):
    return "<circle %s/>" % attrs(cx=float(cx), cy=float(cy), r=float(r), fill=rgb(fill), **kw)


def ring(cx, cy, r, width, stroke="#fff", **kw):
    return "<circle %s/>" % attrs(cx=float(cx), cy=float(cy), r=float(r), fill="none",
                                  stroke=rgb(stroke), stroke_width=float(width), **kw)


def rect(x, y, w, h, rx=0.0, fill="#fff", **kw):
    return "<rect %s/>" % attrs(x=float(x), y=float(y), width=float(w), height=float(h),
                                rx=float(rx) if rx else None, fill=rgb(fill), **kw)


def line(points, width, stroke="#fff", cap="round", join="round", **kw):
    return "<path %s/>" % attrs(d=poly_d(points, close=False), fill="none", stroke=rgb(stroke),
                                stroke_width=float(width), stroke_linecap=cap, stroke_linejoin=join, **kw)


def stroke_d(d, width, stroke="#fff", cap="round", join="round", **kw):
    return "<path %s/>" % attrs(d=d, fill="none", stroke=rgb(stroke), stroke_width=float(width),
                                stroke_linecap=cap, stroke_linejoin=join, **kw)


def group(children, **kw):
    return "<g %s>%s</g>" % (attrs(**kw), "".join(children))


def text(s, x, y, size, weight="Bold", fill="#fff", anchor="middle", tracking=0.0, **kw):
    """Words as glyph outlines of Comfortaa; y is the middle of the capitals."""
    return path(font.text_path(s, x, y, size, weight, anchor, tracking), fill=fill, **kw)


def fitted_text(s, x, y, max_width, size, weight="Bold", fill="#fff", anchor="middle", tracking=0.0, **kw):
    size = font.fit_size(s, max_width, size, weight, tracking)
    return text(s, x, y, size, weight, fill, anchor, tracking, **kw)


def rounded_rect_d(x, y, w, h, r):
    r = min(r, w / 2, h / 2)
    k = 0.5523 * r
    return ("M%s %s H%s C%s %s %s %s %s %s V%s C%s %s %s %s %s %s H%s C%s %s %s %s %s %s V%s "
            "C%s %s %s %s %s %sZ" % tuple(fmt(v) for v in (
                x + r, y, x + w - r,
                x + w - r + k, y, x + w, y + r - k, x + w, y + r,
                y + h - r,
                x + w, y + h - r + k, x + w - r + k, y + h, x + w - r, y + h,
                x + r,
                x + r - k, y + h, x, y + h - r + k, x, y + h - r,
                y + r,
                x, y + r - k, x + r - k, y, x + r, y)))


def circle_d(cx, cy, r):
    return ("M%s %s A%s %s 0 1 0 %s %s A%s %s 0 1 0 %s %sZ"
            % tuple(fmt(v) for v in (cx - r, cy, r, r, cx + r, cy, r, r, cx - r, cy)))


def regular_polygon(cx, cy, r, n, rotation_deg=-90.0):
    return [(cx + r * math.cos(math.radians(rotation_deg + 360.0 * i / n)),
             cy + r * math.sin(math.radians(rotation_deg + 360.0 * i / n))) for i in range(n)]


def star_points(cx, cy, r_out, r_in, n, rotation_deg=-90.0):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rotation_deg + 180.0 * i / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def linear_gradient(gid, x1, y1, x2, y2, stops, units="userSpaceOnUse"):
    s = "".join('<stop offset="%s" stop-color="%s" stop-opacity="%s"/>' % (fmt(o), rgb(c), fmt(a))
                for o, c, a in stops)
    return ('<linearGradient id="%s" gradientUnits="%s" x1="%s" y1="%s" x2="%s" y2="%s">%s</linearGradient>'
            % (gid, units, fmt(x1), fmt(y1), fmt(x2), fmt(y2), s))


def radial_gradient(gid, cx, cy, r, stops):
    s = "".join('<stop offset="%s" stop-color="%s" stop-opacity="%s"/>' % (fmt(o), rgb(c), fmt(a))
                for o, c, a in stops)
    return ('<radialGradient id="%s" gradientUnits="userSpaceOnUse" cx="%s" cy="%s" r="%s">%s</radialGradient>'
            % (gid, fmt(cx), fmt(cy), fmt(r), s))


def clip_path(cid, d):
    return '<clipPath id="%s"><path d="%s"/></clipPath>' % (cid, d)


def mask(mid, children, w, h):
    return ('<mask id="%s" maskUnits="userSpaceOnUse" x="0" y="0" width="%s" height="%s">%s</mask>'
            % (mid, fmt(w), fmt(h), "".join(children)))


def document(w, h, body, defs=()):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
            '%s%s</svg>\n' % (w, h, w, h, ("<defs>%s</defs>" % "".join(defs)) if defs else "", "".join(body)))


class Picture:
    """A picture's size in HDR pixels and the function that draws its SVG."""

    def __init__(self, path, width, height, draw, tinted=False):
        if width % 4 or height % 4:
            raise ValueError("%s: HDR size %dx%d must be a multiple of 4" % (path, width, height))
        self.path, self.width, self.height, self.draw, self.tinted = path, width, height, draw, tinted

    def svg(self):
        reset_ids()
        body, defs = self.draw(self.width, self.height)
        return document(self.width, self.height, body, defs)
