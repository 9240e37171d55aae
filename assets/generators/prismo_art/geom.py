"""Plane geometry for outlines: convex pieces built along polylines, so that
one list of polygons is both what a picture fills and what the shape file
gives the physics."""

import math


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1])


def add(a, b):
    return (a[0] + b[0], a[1] + b[1])


def mul(a, s):
    return (a[0] * s, a[1] * s)


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1]


def cross(a, b):
    return a[0] * b[1] - a[1] * b[0]


def length(a):
    return math.hypot(a[0], a[1])


def unit(a):
    n = length(a)
    return (a[0] / n, a[1] / n)


def right_normal(d):
    """The normal to the right of direction d in a y-up frame."""
    return (d[1], -d[0])


def signed_area(poly):
    s = 0.0
    for i in range(len(poly)):
        s += cross(poly[i], poly[(i + 1) % len(poly)])
    return s / 2


def ccw(poly):
    """The polygon with counter-clockwise winding in a y-up frame."""
    return list(poly) if signed_area(poly) > 0 else list(reversed(poly))


def is_convex(poly, eps=1e-12):
    """Strictly convex (no reflex and no collinear vertices), any winding."""
    n = len(poly)
    if n < 3:
        return False
    sign = 0
    for i in range(n):
        c = cross(sub(poly[(i + 1) % n], poly[i]), sub(poly[(i + 2) % n], poly[(i + 1) % n]))
        if abs(c) <= eps:
            return False
        s = 1 if c > 0 else -1
        if sign and s != sign:
            return False
        sign = s
    return True


def drop_close(poly, tol):
    """Removes vertices closer than tol to their predecessor and collinear ones."""
    out = []
    for p in poly:
        if not out or length(sub(p, out[-1])) > tol:
            out.append(p)
    if len(out) > 1 and length(sub(out[0], out[-1])) <= tol:
        out.pop()
    changed = True
    while changed and len(out) > 3:
        changed = False
        for i in range(len(out)):
            a, b, c = out[i - 1], out[i], out[(i + 1) % len(out)]
            if abs(cross(sub(b, a), sub(c, b))) <= tol * 1e-3 * (length(sub(b, a)) + length(sub(c, b))):
                out.pop(i)
                changed = True
                break
    return out


def clip(poly, point, normal):
    """Keeps the part of a convex polygon where dot(p - point, normal) >= 0."""
    out = []
    n = len(poly)
    for i in range(n):
        a, b = poly[i], poly[(i + 1) % n]
        da, db = dot(sub(a, point), normal), dot(sub(b, point), normal)
        if da >= 0:
            out.append(a)
        if (da >= 0) != (db >= 0):
            t = da / (da - db)
            out.append(add(a, mul(sub(b, a), t)))
    return out


def arc(center, radius, a0, a1, step_deg=4.0, include_end=True):
    """Points on a circle from angle a0 to a1 (degrees, counter-clockwise if a1 > a0)."""
    n = max(1, int(math.ceil(abs(a1 - a0) / step_deg)))
    pts = []
    for i in range(n + (1 if include_end else 0)):
        a = math.radians(a0 + (a1 - a0) * i / n)
        pts.append((center[0] + radius * math.cos(a), center[1] + radius * math.sin(a)))
    return pts


def fillet(points, radii, step_deg=4.0):
    """A polyline whose inner corners are rounded; radii[i] rounds points[i]
    (0 keeps the corner; the two ends are never rounded)."""
    out = [points[0]]
    for i in range(1, len(points) - 1):
        r = radii[i] if i < len(radii) else 0
        p, a, b = points[i], points[i - 1], points[i + 1]
        if not r:
            out.append(p)
            continue
        d0, d1 = unit(sub(p, a)), unit(sub(b, p))
        turn = math.atan2(cross(d0, d1), dot(d0, d1))
        if abs(turn) < 1e-9:
            out.append(p)
            continue
        t = r * math.tan(abs(turn) / 2)
        start = sub(p, mul(d0, t))
        side = 1 if turn > 0 else -1
        center = add(start, mul((-d0[1] * side, d0[0] * side), r))
        a0 = math.degrees(math.atan2(start[1] - center[1], start[0] - center[0]))
        a1 = a0 + math.degrees(turn)
        out.extend(arc(center, r, a0, a1, step_deg))
    out.append(points[-1])
    return out


def band(path, thickness, side="right", start_cut=None, end_cut=None):
    """Convex quads filling the strip between a polyline and its offset.

    The polyline is the face a ball touches; the solid lies on the given side
    of its direction of travel (y-up frame). Corners are mitred so that
    neighbouring quads share an edge and their union has no gaps. start_cut
    and end_cut, when given, are directions along which the ends are cut
    instead of square."""
    sgn = 1 if side == "right" else -1
    n = len(path)
    dirs = [unit(sub(path[i + 1], path[i])) for i in range(n - 1)]
    offs = []
    for i in range(n):
        if i == 0:
            if start_cut is not None:
                nrm = mul(right_normal(dirs[0]), sgn)
                c = unit(start_cut)
                k = thickness / dot(c, nrm)
                offs.append(add(path[0], mul(c, k)))
                continue
            m = mul(right_normal(dirs[0]), sgn * thickness)
        elif i == n - 1:
            if end_cut is not None:
                nrm = mul(right_normal(dirs[-1]), sgn)
                c = unit(end_cut)
                k = thickness / dot(c, nrm)
                offs.append(add(path[-1], mul(c, k)))
                continue
            m = mul(right_normal(dirs[-1]), sgn * thickness)
        else:
            n0, n1 = right_normal(dirs[i - 1]), right_normal(dirs[i])
            bis = unit(add(n0, n1))
            k = thickness / dot(bis, n0)
            m = mul(bis, sgn * k)
        offs.append(add(path[i], m))
    quads = []
    for i in range(n - 1):
        quads.append(ccw([path[i], path[i + 1], offs[i + 1], offs[i]]))
    return quads


def merge_convex(polys, max_vertices=8, tol=1e-9):
    """Greedily joins neighbouring convex pieces that share an edge while the
    union stays convex and small enough; fewer fixtures, same outline."""
    polys = [ccw(p) for p in polys]
    out = []
    for p in polys:
        if out:
            m = _join(out[-1], p, tol)
            if m is not None and len(m) <= max_vertices and is_convex(m):
                out[-1] = m
                continue
        out.append(p)
    return out


def _join(a, b, tol):
    for i in range(len(a)):
        a0, a1 = a[i], a[(i + 1) % len(a)]
        for j in range(len(b)):
            b0, b1 = b[j], b[(j + 1) % len(b)]
            if length(sub(a0, b1)) < tol * 10 + 1e-9 and length(sub(a1, b0)) < tol * 10 + 1e-9:
                # Walk a up to a0, then b from b1 round to b0, then the rest of a.
                ra = a[i + 1:] + a[: i + 1]          # starts at a1, ends at a0
                rb = b[j + 1:] + b[: j + 1]          # starts at b1, ends at b0
                merged = ra + rb[1:-1]
                merged = drop_close(merged, 1e-9)
                return merged
    return None


def disc(center, radius, a0=0.0, a1=360.0, vertices=8):
    """A convex polygon approximating a disc sector (at most `vertices` points).
    For a full disc the vertices lie on the circle; for a sector the centre is one."""
    if abs(a1 - a0) >= 360.0 - 1e-9:
        return [(center[0] + radius * math.cos(math.radians(a0 + 360.0 * i / vertices)),
                 center[1] + radius * math.sin(math.radians(a0 + 360.0 * i / vertices))) for i in range(vertices)]
    pts = arc(center, radius, a0, a1, step_deg=abs(a1 - a0) / (vertices - 2))
    if abs(a1 - a0) <= 180.0 + 1e-9:
        return ccw(pts) if abs(a1 - a0) == 180 else ccw(pts + [center])
    return ccw(pts + [center])


def cap(center, radius, direction_deg, vertices=8):
    """Half disc bulging towards direction_deg: a rounded end for a band."""
    return ccw(arc(center, radius, direction_deg - 90, direction_deg + 90,
                   step_deg=180.0 / (vertices - 1)))


def point_in_convex(p, poly):
    poly = ccw(poly)
    for i in range(len(poly)):
        if cross(sub(poly[(i + 1) % len(poly)], poly[i]), sub(p, poly[i])) < 0:
            return False
    return True


def dist_point_segment(p, a, b):
    ab = sub(b, a)
    t = max(0.0, min(1.0, dot(sub(p, a), ab) / max(dot(ab, ab), 1e-18)))
    return length(sub(p, add(a, mul(ab, t))))


def dist_point_convex(p, poly):
    """0 inside, else the distance to the polygon's boundary."""
    if point_in_convex(p, poly):
        return 0.0
    return min(dist_point_segment(p, poly[i], poly[(i + 1) % len(poly)]) for i in range(len(poly)))


def circle_hits(p, r, polys):
    return any(dist_point_convex(p, q) < r for q in polys)


def bounds(polys):
    xs = [x for q in polys for x, _ in q]
    ys = [y for q in polys for _, y in q]
    return min(xs), min(ys), max(xs), max(ys)
