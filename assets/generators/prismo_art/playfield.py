"""The static parts of the playfield: one set of convex pieces per part, in
world units (see layout.py), that is both what the picture fills and what the
shape file hands to the physics. Decoration (the grooves the balls run in) is
paint on top of the body and never leaves it."""

import math

from . import geom, layout as L, svg

GROOVE = svg.grey(0.45)        # the channels balls travel in, under the tint
LINING = svg.grey(0.72)        # inner edges that give the parts some depth
GROOVE_W = 2 * L.BALL_R + 0.004


# -- building blocks ---------------------------------------------------------------------

def slabs_under(surface, base_y):
    """Vertical trapezoids between a polyline (left to right) and a line below it."""
    out = []
    for (x0, y0), (x1, y1) in zip(surface, surface[1:]):
        if x1 - x0 > 1e-9:
            out.append(geom.ccw([(x0, base_y), (x1, base_y), (x1, y1), (x0, y0)]))
    return out


def annulus(center, r_in, r_out, a0, a1, step=10.0):
    """Quads filling a ring sector from angle a0 to a1 (degrees, counter-clockwise)."""
    inner = geom.arc(center, r_in, a0, a1, step)
    outer = geom.arc(center, r_out, a0, a1, step)
    return [geom.ccw([inner[i], inner[i + 1], outer[i + 1], outer[i]]) for i in range(len(inner) - 1)]


def strips_to(center, r, a0, a1, x_edge, step=10.0):
    """Horizontal quads between an arc of a hole and a vertical edge at x_edge."""
    pts = geom.arc(center, r, a0, a1, step)
    return [geom.ccw([pts[i], pts[i + 1], (x_edge, pts[i + 1][1]), (x_edge, pts[i][1])])
            for i in range(len(pts) - 1)]


def corner_fill(corner, center, r, a0, a1, step=10.0):
    """Triangles filling the inside of a rounded concave corner: the region
    between the corner point and an arc of radius r about center."""
    pts = geom.arc(center, r, a0, a1, step)
    return [geom.ccw([corner, pts[i], pts[i + 1]]) for i in range(len(pts) - 1)]


def round_end(center, r, direction_deg):
    """A half disc closing the end of a band of width 2r."""
    return geom.cap(center, r, direction_deg, vertices=8)


def split_large(poly, max_vertices=8):
    """A convex polygon cut into fans of at most max_vertices sharing its first vertex."""
    if len(poly) <= max_vertices:
        return [poly]
    out, i = [], 1
    while i < len(poly) - 1:
        j = min(i + max_vertices - 2, len(poly) - 1)
        out.append([poly[0]] + poly[i:j + 1])
        i = j
    return out


def clean(polys):
    """Merged where that keeps them convex, with at most 8 vertices each."""
    out = []
    for p in geom.merge_convex(polys, max_vertices=8):
        p = geom.drop_close(geom.ccw(p), 1e-6)
        if len(p) >= 3 and abs(geom.signed_area(p)) > 1e-9:
            out.extend(split_large(p))
    return out


def surface_edge(points, to_svg, scale):
    """A thin darker rim just under a surface (the body's clip keeps the inner half)."""
    d = svg.poly_d([to_svg(q) for q in points], close=False)
    return svg.stroke_d(d, 0.012 / scale, stroke=LINING)


# -- the parts ---------------------------------------------------------------------------

class Body:
    """One part: its layout, its convex pieces (world units), the fixtures'
    material and filter, and the paint drawn over it."""

    def __init__(self, part, polys, material, filt, sensor=False, paint=None):
        self.part, self.polys = part, clean(polys)
        self.friction, self.density, self.restitution = material
        self.category, self.mask = filt
        self.sensor = sensor
        self.paint = paint or (lambda to_svg, scale: [])


def hill_body():
    p = L.HILL
    hb = p.bottom
    pocket = (0.475, 0.525)
    floor_y = hb + 0.012
    rail = 0.022
    rail_top = p.top - 0.02
    left_top = hb + 0.27
    right_top = hb + 0.13
    # The funnel: both slopes lead to the pocket above the tunnel mouth, and
    # neither has a flat where a ball could come to rest. The right slope
    # rises past the top of the right tube, which is drawn over it.
    slope_end = (0.455, floor_y + 0.02)
    at_rail = left_top + (slope_end[1] - left_top) * rail / slope_end[0]
    surface = [(0.0, left_top), (rail, at_rail), slope_end, (pocket[0], floor_y), (pocket[1], floor_y),
               (0.55, floor_y + 0.007), (1.0 - rail, right_top), (1.0, right_top)]
    polys = slabs_under(surface, hb)
    # Side rails up to the top, rounded at their ends, so the funnel reads as a container.
    for x0, y0 in ((0.0, surface[1][1]), (1.0 - rail, right_top)):
        top = rail_top - rail / 2
        polys.append(geom.ccw([(x0, y0), (x0 + rail, y0), (x0 + rail, top), (x0, top)]))
        polys.append(round_end((x0 + rail / 2, top), rail / 2, 90))

    def paint(to_svg, scale):
        # A rim along the surface balls roll on, and the slot in the
        # pocket floor through which they drop into the tube.
        x0, x1 = pocket[0] + 0.004, pocket[1] - 0.004
        pts = [to_svg(q) for q in ((x0, hb), (x1, hb), (x1, floor_y), (x0, floor_y))]
        return [surface_edge(surface[1:-1], to_svg, scale), svg.path(svg.poly_d(pts), fill=GROOVE)]

    return Body(p, polys, (0.5, 0.0, 0.0), (2, 0xFFFF), paint=paint)


def left_tube_body():
    p = L.LEFT_TUBE
    path = L.tunnel_path()
    hb, x_right = p.top, p.right
    channel_y = path[3][1]
    band_bottom = channel_y - L.BALL_R - 0.033
    column_right = path[12][0] + L.BALL_R + 0.033
    exit_pt = path[-1]
    polys = []
    # Top band, its lower right corner rounded.
    r_end = 0.05
    polys.append(geom.ccw([(column_right, band_bottom), (x_right - r_end, band_bottom),
                           (x_right - r_end, hb), (column_right, hb)]))
    corner = geom.arc((x_right - r_end, band_bottom + r_end), r_end, 270, 360, 22.5)
    polys.append(geom.ccw([(x_right - r_end, band_bottom)] + corner[1:] + [(x_right, hb), (x_right - r_end, hb)]))
    # Left column down to where the exit notch begins.
    notch_top = 0.945
    polys.append(geom.ccw([(0.0, notch_top), (column_right, notch_top), (column_right, hb), (0.0, hb)]))
    # Rounded inside corner between column and band.
    fr = 0.035
    polys += corner_fill((column_right, band_bottom), (column_right + fr, band_bottom - fr), fr, 90, 180, 15)
    # The foot: a ramp falling to the right under the exit, so a ball that lands
    # in the notch rolls out instead of resting where the tunnel fires from.
    ramp_y = exit_pt[1] - L.BALL_R - 0.012
    ramp = lambda x: ramp_y - 0.22 * (x - exit_pt[0])
    back_x, tip_x = 0.055, 0.17
    bottom = p.bottom
    foot_r = 0.045
    outer = geom.arc((foot_r, bottom + foot_r), foot_r, 180, 270, 15)
    polys.append(geom.ccw([(0.0, notch_top)] + outer + [(back_x, bottom), (back_x, notch_top)]))
    polys.append(geom.ccw([(back_x, ramp(back_x)), (column_right, notch_top), (back_x, notch_top)]))
    polys.append(geom.ccw([(back_x, bottom), (tip_x, bottom), (tip_x, ramp(tip_x)), (back_x, ramp(back_x))]))

    def paint(to_svg, scale):
        pts = [(path[0][0] + 0.004, hb + 0.03)] + path
        pts = geom.fillet(pts, [0.0] + [0.03] * (len(pts) - 2) + [0.0], step_deg=5)
        d = svg.poly_d([to_svg(q) for q in pts], close=False)
        return [svg.stroke_d(d, GROOVE_W / scale, stroke=GROOVE)]

    return Body(p, polys, (0.15, 0.0, 0.2), (2, 0xFFFF), paint=paint)


def right_tube_body():
    p = L.RIGHT_TUBE
    r = p.w / 2
    top = p.top - r
    polys = [geom.ccw([(p.left, p.bottom), (p.right, p.bottom), (p.right, top), (p.left, top)]),
             round_end((p.cx, top), r, 90)]

    def paint(to_svg, scale):
        d = svg.poly_d([to_svg((p.cx, p.bottom - 0.01)), to_svg((p.cx, top))], close=False)
        return [svg.stroke_d(d, GROOVE_W / scale, stroke=GROOVE, cap="round")]

    return Body(p, polys, (0.5, 0.5, 0.0), (2, 4), paint=paint)


CAVITY_R = 0.068
CATCHER_WALL = 0.028
LIP_ANGLE = 150.0
# The platform stops with its right cap against the catcher's left edge, under the
# catcher's rim. A large ball (1.4 times a ball) would fit neither through the gap
# between that cap and the rim nor out of it, and buzzed there; the rim's outside is
# cut flat facing the cap, so that the gap is a large ball and this margin wide and
# every ball falls through.
PLATFORM_CAP_R = 0.0075 * L.CH                 # half the platform's thickness
LARGE_BALL_D = 2 * L.BALL_R * 1.4
GAP_MARGIN = 0.01


def gap_facet(f, ro):
    """The flat cut of the rim facing the platform's right cap at its limit: the
    direction from the fan's centre to the cap's centre (degrees) and the cut's
    distance from the fan's centre."""
    cap = (L.CATCHER.left - PLATFORM_CAP_R, L.PLATFORM_Y)
    dx, dy = cap[0] - f[0], cap[1] - f[1]
    distance = math.hypot(dx, dy) - PLATFORM_CAP_R - LARGE_BALL_D - GAP_MARGIN
    return math.degrees(math.atan2(dy, dx)) % 360.0, min(distance, ro)


def faceted_annulus(center, r_in, r_out, a0, a1, facet, step=10.0):
    """annulus(), its outside cut by a straight line at distance d across direction a:
    facet = (a, d)."""
    a, d = facet
    half = math.degrees(math.acos(d / r_out))
    n = max(1, int(math.ceil((a1 - a0) / step)))
    angles = sorted(set([a0 + (a1 - a0) * i / n for i in range(n + 1)] +
                        [x for x in (a - half, a, a + half) if a0 < x < a1]))

    def outer(t):
        off = math.radians(t - a)
        r = r_out if abs(t - a) >= half else min(r_out, d / math.cos(off))
        return (center[0] + r * math.cos(math.radians(t)), center[1] + r * math.sin(math.radians(t)))

    def inner(t):
        return (center[0] + r_in * math.cos(math.radians(t)), center[1] + r_in * math.sin(math.radians(t)))

    return [geom.ccw([inner(t0), inner(t1), outer(t1), outer(t0)]) for t0, t1 in zip(angles, angles[1:])]


def catcher_body():
    p = L.CATCHER
    f = L.FAN_CENTER
    rc, ro = CAVITY_R, CAVITY_R + CATCHER_WALL
    face = L.RIGHT_TUBE.left
    # Angle at which the cavity meets the right tube's left face.
    a_face = math.degrees(math.acos((face - f[0]) / rc))
    polys = faceted_annulus(f, rc, ro, LIP_ANGLE, 270, gap_facet(f, ro), 10)
    polys.append(round_end(geom.add(f, geom.mul((math.cos(math.radians(LIP_ANGLE)),
                                                  math.sin(math.radians(LIP_ANGLE))), (rc + ro) / 2)),
                           CATCHER_WALL / 2, LIP_ANGLE - 90))
    bottom = f[1] - ro
    cr = 0.02
    corner = geom.arc((p.right - cr, bottom + cr), cr, 270, 360, 30)
    polys.append(geom.ccw([(f[0], bottom), (p.right - cr, bottom)] + corner[1:] +
                          [(p.right, f[1] - rc), (f[0], f[1] - rc)]))
    polys += strips_to(f, rc, -90, a_face, p.right, 10)
    y_face = f[1] + rc * math.sin(math.radians(a_face))
    polys.append(geom.ccw([(face, y_face), (p.right, y_face), (p.right, p.top), (face, p.top)]))

    def paint(to_svg, scale):
        d = svg.poly_d([to_svg(q) for q in geom.arc(f, rc + 0.006, LIP_ANGLE, 360 + a_face, 3)], close=False)
        return [svg.stroke_d(d, 0.008 / scale, stroke=LINING, cap="butt")]

    return Body(p, polys, (0.0, 0.0, 0.5), (2, 4), paint=paint)


def turbine_body():
    """The sensor that fills the catcher's cavity: a ball that falls in scores."""
    f = L.FAN_CENTER
    return Body(L.CATCHER, [geom.disc(f, CAVITY_R - 0.004, 22.5, 382.5, 8)], (0.0, 0.0, 0.0), (8, 4),
                sensor=True)


def floor_body():
    p = L.FLOOR
    base = 0.035
    edge = 0.10
    # A shallow tray: lost balls gather inside it, well below the line where
    # the game counts them as lost.
    bend = [(x, base + (edge - base) * (1 - x / 0.12) ** 2) for x in (0.0, 0.02, 0.04, 0.06, 0.08, 0.1)]
    surface = bend + [(0.12, base), (0.88, base)] + [(1 - x, y) for x, y in reversed(bend)]
    return Body(p, slabs_under(surface, p.bottom), (0.15, 0.1, 0.3), (64, 0xFFFF),
                paint=lambda to_svg, scale: [surface_edge(surface, to_svg, scale)])


def bodies():
    """The six named bodies of the shape file, in the order the playfield builds them."""
    return {
        "bottom_part": floor_body(),
        "container": hill_body(),
        "left_tube": left_tube_body(),
        "right_tube_final": right_tube_body(),
        "catcher_final": catcher_body(),
        "turbina": turbine_body(),
    }


# -- pictures ----------------------------------------------------------------------------

def draw_body(body, fill="#fff"):
    part = body.part
    to_svg = part.to_svg

    def draw(w, h):
        d = "".join(svg.poly_d([to_svg(q) for q in poly]) for poly in body.polys)
        cid = svg.new_id("clip")
        paint = body.paint(to_svg, part.scale)
        out = [svg.path(d, fill=fill)]
        defs = []
        if paint:
            defs.append(svg.clip_path(cid, d))
            out.append(svg.group(paint, clip_path="url(#%s)" % cid))
        return out, defs

    return draw


def pictures():
    b = bodies()
    files = {
        "container": "elements/container.png",
        "bottom_part": "elements/bottom_part.png",
        "left_tube": "elements/left_tube.png",
        "right_tube_final": "elements/right_tube_final.png",
        "catcher_final": "elements/catcher_final.png",
    }
    # The game tints every static part (86, 86, 86) except the catcher, which keeps
    # its own colours: it is drawn in that grey so the field reads as one piece.
    untinted = {"catcher_final": "#565656"}
    return [svg.Picture(path, b[name].part.px_w, b[name].part.px_h,
                        draw_body(b[name], untinted.get(name, "#fff")), tinted=name not in untinted)
            for name, path in files.items()]
