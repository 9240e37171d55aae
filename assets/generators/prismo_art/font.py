"""TrueType outlines as SVG path data, so every word in a picture is set in
Comfortaa itself and never depends on which fonts the build machine resolves.

Only what the pictures need is read: cmap (formats 4 and 12), glyf/loca
(simple and composite glyphs), hmtx and the pair kerning of GPOS."""

import functools
import os
import struct

COMFORTAA_DIR = os.environ.get("PRISMO_COMFORTAA_DIR", "/usr/share/fonts/truetype/comfortaa")


class Font:
    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = f.read()
        d = self.data
        count = struct.unpack_from(">H", d, 4)[0]
        self.tables = {}
        for i in range(count):
            tag, _, off, length = struct.unpack_from(">4sIII", d, 12 + 16 * i)
            self.tables[tag.decode("latin-1")] = (off, length)
        head = self.tables["head"][0]
        self.units_per_em = struct.unpack_from(">H", d, head + 18)[0]
        self.loca_long = struct.unpack_from(">h", d, head + 50)[0] == 1
        self.num_glyphs = struct.unpack_from(">H", d, self.tables["maxp"][0] + 4)[0]
        hhea = self.tables["hhea"][0]
        self.ascender, self.descender = struct.unpack_from(">hh", d, hhea + 4)
        self.num_hmetrics = struct.unpack_from(">H", d, hhea + 34)[0]
        os2 = self.tables["OS/2"][0]
        self.cap_height = struct.unpack_from(">h", d, os2 + 88)[0]
        self.cmap = self._read_cmap()
        self.kerning = self._read_kerning()

    # -- character map and metrics -------------------------------------------------
    def _read_cmap(self):
        d = self.data
        base = self.tables["cmap"][0]
        n = struct.unpack_from(">H", d, base + 2)[0]
        best = None
        for i in range(n):
            pid, eid, off = struct.unpack_from(">HHI", d, base + 4 + 8 * i)
            fmt = struct.unpack_from(">H", d, base + off)[0]
            if pid == 3 and eid in (1, 10) and fmt in (4, 12):
                if best is None or fmt == 12:
                    best = (fmt, base + off)
        if best is None:
            raise ValueError("font has no Unicode character map")
        fmt, off = best
        cmap = {}
        if fmt == 4:
            segx2 = struct.unpack_from(">H", d, off + 6)[0]
            ends = off + 14
            starts = ends + segx2 + 2
            deltas = starts + segx2
            ranges = deltas + segx2
            for s in range(segx2 // 2):
                end = struct.unpack_from(">H", d, ends + 2 * s)[0]
                start = struct.unpack_from(">H", d, starts + 2 * s)[0]
                delta = struct.unpack_from(">h", d, deltas + 2 * s)[0]
                roff = struct.unpack_from(">H", d, ranges + 2 * s)[0]
                for c in range(start, end + 1):
                    if c == 0xFFFF:
                        continue
                    if roff == 0:
                        g = (c + delta) & 0xFFFF
                    else:
                        at = ranges + 2 * s + roff + 2 * (c - start)
                        g = struct.unpack_from(">H", d, at)[0]
                        if g:
                            g = (g + delta) & 0xFFFF
                    if g:
                        cmap[c] = g
        else:
            groups = struct.unpack_from(">I", d, off + 12)[0]
            for i in range(groups):
                start, end, g0 = struct.unpack_from(">III", d, off + 16 + 12 * i)
                for c in range(start, end + 1):
                    cmap[c] = g0 + c - start
        return cmap

    def glyph(self, ch):
        return self.cmap.get(ord(ch), 0)

    def advance(self, g):
        hmtx = self.tables["hmtx"][0]
        i = min(g, self.num_hmetrics - 1)
        return struct.unpack_from(">H", self.data, hmtx + 4 * i)[0]

    # -- kerning ---------------------------------------------------------------------
    def _coverage(self, off):
        d = self.data
        fmt = struct.unpack_from(">H", d, off)[0]
        cov = {}
        if fmt == 1:
            n = struct.unpack_from(">H", d, off + 2)[0]
            for i in range(n):
                cov[struct.unpack_from(">H", d, off + 4 + 2 * i)[0]] = i
        else:
            n = struct.unpack_from(">H", d, off + 2)[0]
            for i in range(n):
                start, end, idx = struct.unpack_from(">HHH", d, off + 4 + 6 * i)
                for g in range(start, end + 1):
                    cov[g] = idx + g - start
        return cov

    def _class_def(self, off):
        d = self.data
        fmt = struct.unpack_from(">H", d, off)[0]
        cls = {}
        if fmt == 1:
            start, n = struct.unpack_from(">HH", d, off + 2)
            for i in range(n):
                cls[start + i] = struct.unpack_from(">H", d, off + 6 + 2 * i)[0]
        else:
            n = struct.unpack_from(">H", d, off + 2)[0]
            for i in range(n):
                start, end, c = struct.unpack_from(">HHH", d, off + 4 + 6 * i)
                for g in range(start, end + 1):
                    cls[g] = c
        return cls

    @staticmethod
    def _value_size(fmt):
        return 2 * bin(fmt).count("1")

    def _x_advance(self, at, fmt):
        # X placement and Y placement come first when present.
        if not fmt & 0x4:
            return 0
        skip = 2 * bin(fmt & 0x3).count("1")
        return struct.unpack_from(">h", self.data, at + skip)[0]

    def _pair_subtable(self, off, pairs, classes):
        d = self.data
        fmt, cov_off, vf1, vf2 = struct.unpack_from(">HHHH", d, off)
        cov = self._coverage(off + cov_off)
        s1, s2 = self._value_size(vf1), self._value_size(vf2)
        if fmt == 1:
            for first, idx in cov.items():
                set_off = off + struct.unpack_from(">H", d, off + 10 + 2 * idx)[0]
                n = struct.unpack_from(">H", d, set_off)[0]
                rec = set_off + 2
                for _ in range(n):
                    second = struct.unpack_from(">H", d, rec)[0]
                    x = self._x_advance(rec + 2, vf1)
                    if x and (first, second) not in pairs:
                        pairs[(first, second)] = x
                    rec += 2 + s1 + s2
        elif fmt == 2:
            cd1_off, cd2_off, c1n, c2n = struct.unpack_from(">HHHH", d, off + 8)
            cd1 = self._class_def(off + cd1_off)
            cd2 = self._class_def(off + cd2_off)
            table = off + 16
            size = s1 + s2
            matrix = {}
            for c1 in range(c1n):
                for c2 in range(c2n):
                    x = self._x_advance(table + (c1 * c2n + c2) * size, vf1)
                    if x:
                        matrix[(c1, c2)] = x
            classes.append((cov, cd1, cd2, matrix))

    def _read_kerning(self):
        if "GPOS" not in self.tables:
            return None
        d = self.data
        base = self.tables["GPOS"][0]
        _, feat_off, lookup_off = struct.unpack_from(">HHH", d, base + 4)
        feat_list = base + feat_off
        lookup_list = base + lookup_off
        lookups = set()
        n = struct.unpack_from(">H", d, feat_list)[0]
        for i in range(n):
            tag, off = struct.unpack_from(">4sH", d, feat_list + 2 + 6 * i)
            if tag == b"kern":
                f = feat_list + off
                cnt = struct.unpack_from(">H", d, f + 2)[0]
                for j in range(cnt):
                    lookups.add(struct.unpack_from(">H", d, f + 4 + 2 * j)[0])
        pairs, classes = {}, []
        for li in sorted(lookups):
            lk = lookup_list + struct.unpack_from(">H", d, lookup_list + 2 + 2 * li)[0]
            ltype, _, nsub = struct.unpack_from(">HHH", d, lk)
            for s in range(nsub):
                sub = lk + struct.unpack_from(">H", d, lk + 6 + 2 * s)[0]
                t = ltype
                if t == 9:
                    t, ext = struct.unpack_from(">HI", d, sub + 2)
                    sub = sub + ext
                if t == 2:
                    self._pair_subtable(sub, pairs, classes)
        return pairs, classes

    def kern(self, a, b):
        if not self.kerning:
            return 0
        pairs, classes = self.kerning
        if (a, b) in pairs:
            return pairs[(a, b)]
        for cov, cd1, cd2, matrix in classes:
            if a in cov:
                return matrix.get((cd1.get(a, 0), cd2.get(b, 0)), 0)
        return 0

    # -- outlines ----------------------------------------------------------------------
    def _glyph_range(self, g):
        d = self.data
        loca = self.tables["loca"][0]
        if self.loca_long:
            a, b = struct.unpack_from(">II", d, loca + 4 * g)
        else:
            a, b = struct.unpack_from(">HH", d, loca + 2 * g)
            a, b = 2 * a, 2 * b
        glyf = self.tables["glyf"][0]
        return glyf + a, b - a

    @functools.lru_cache(maxsize=None)
    def contours(self, g):
        """Contours of glyph g: lists of (x, y, on_curve) in font units, y up."""
        d = self.data
        off, length = self._glyph_range(g)
        if length == 0:
            return []
        n = struct.unpack_from(">h", d, off)[0]
        if n >= 0:
            return self._simple(off, n)
        return self._composite(off)

    def _simple(self, off, n):
        d = self.data
        ends = struct.unpack_from(">%dH" % n, d, off + 10)
        npts = ends[-1] + 1 if n else 0
        ilen = struct.unpack_from(">H", d, off + 10 + 2 * n)[0]
        p = off + 12 + 2 * n + ilen
        flags = []
        while len(flags) < npts:
            f = d[p]
            p += 1
            flags.append(f)
            if f & 8:
                r = d[p]
                p += 1
                flags.extend([f] * r)
        xs, ys = [], []
        for coords, short, same in ((xs, 2, 16), (ys, 4, 32)):
            v = 0
            for f in flags:
                if f & short:
                    delta = d[p]
                    p += 1
                    v += delta if f & same else -delta
                elif not f & same:
                    v += struct.unpack_from(">h", d, p)[0]
                    p += 2
                coords.append(v)
        out, start = [], 0
        for e in ends:
            out.append([(xs[i], ys[i], bool(flags[i] & 1)) for i in range(start, e + 1)])
            start = e + 1
        return out

    def _composite(self, off):
        d = self.data
        p = off + 10
        out = []
        while True:
            flags, gi = struct.unpack_from(">HH", d, p)
            p += 4
            if flags & 1:
                a1, a2 = struct.unpack_from(">hh", d, p)
                p += 4
            else:
                a1, a2 = struct.unpack_from(">bb", d, p)
                p += 2
            xx, xy, yx, yy = 1.0, 0.0, 0.0, 1.0
            if flags & 0x8:
                xx = yy = struct.unpack_from(">h", d, p)[0] / 16384
                p += 2
            elif flags & 0x40:
                xx, yy = (v / 16384 for v in struct.unpack_from(">hh", d, p))
                p += 4
            elif flags & 0x80:
                xx, xy, yx, yy = (v / 16384 for v in struct.unpack_from(">hhhh", d, p))
                p += 8
            dx, dy = (a1, a2) if flags & 2 else (0, 0)
            for c in self.contours(gi):
                out.append([(xx * x + yx * y + dx, xy * x + yy * y + dy, on) for x, y, on in c])
            if not flags & 0x20:
                break
        return out


@functools.lru_cache(maxsize=None)
def comfortaa(weight="Bold"):
    return Font(os.path.join(COMFORTAA_DIR, "Comfortaa-%s.ttf" % weight))


def _fmt(v):
    s = "%.2f" % v
    s = s.rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def _contour_path(contour, tx):
    """One closed quadratic contour as SVG path commands; tx maps font units."""
    pts = contour
    n = len(pts)
    if n == 0:
        return ""
    # Start at an on-curve point (or the midpoint of two off-curve ones).
    start = next((i for i, p in enumerate(pts) if p[2]), None)
    if start is None:
        a, b = pts[0], pts[1]
        first = ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)
        seq = pts[1:] + pts[:1]
    else:
        first = pts[start][:2]
        seq = pts[start + 1:] + pts[:start]
    out = ["M%s %s" % tuple(map(_fmt, tx(*first)))]
    ctrl = None
    for x, y, on in seq + [(first[0], first[1], True)]:
        if on:
            if ctrl is None:
                out.append("L%s %s" % tuple(map(_fmt, tx(x, y))))
            else:
                out.append("Q%s %s %s %s" % (*map(_fmt, tx(*ctrl)), *map(_fmt, tx(x, y))))
                ctrl = None
        else:
            if ctrl is not None:
                mid = ((ctrl[0] + x) / 2, (ctrl[1] + y) / 2)
                out.append("Q%s %s %s %s" % (*map(_fmt, tx(*ctrl)), *map(_fmt, tx(*mid))))
            ctrl = (x, y)
    out.append("Z")
    return "".join(out)


def text_width(text, size, weight="Bold", tracking=0.0):
    """Advance width of a single line in pixels at the given em size."""
    f = comfortaa(weight)
    scale = size / f.units_per_em
    total, prev = 0, None
    for ch in text:
        g = f.glyph(ch)
        if prev is not None:
            total += f.kern(prev, g) + tracking * f.units_per_em
        total += f.advance(g)
        prev = g
    return total * scale


def cap_height(size, weight="Bold"):
    f = comfortaa(weight)
    return f.cap_height * size / f.units_per_em


def text_path(text, x, y, size, weight="Bold", anchor="middle", tracking=0.0, baseline="central"):
    """SVG path data for one line of text.

    (x, y) is the anchor point in picture pixels (y down). With baseline
    "central" y is the middle of the capital letters, so uppercase words sit
    visually centred on it; with "alphabetic" it is the baseline."""
    f = comfortaa(weight)
    scale = size / f.units_per_em
    width = text_width(text, size, weight, tracking)
    if anchor == "middle":
        x0 = x - width / 2
    elif anchor == "end":
        x0 = x - width
    else:
        x0 = x
    base = y + f.cap_height * scale / 2 if baseline == "central" else y
    parts, pen, prev = [], 0.0, None
    for ch in text:
        g = f.glyph(ch)
        if prev is not None:
            pen += f.kern(prev, g) + tracking * f.units_per_em
        ox = pen

        def tx(px, py, ox=ox):
            return (x0 + (ox + px) * scale, base - py * scale)

        for c in f.contours(g):
            parts.append(_contour_path(c, tx))
        pen += f.advance(g)
        prev = g
    return "".join(parts)


def fit_size(text, max_width, max_size, weight="Bold", tracking=0.0):
    """The largest em size not above max_size at which text fits max_width."""
    w = text_width(text, max_size, weight, tracking)
    return max_size if w <= max_width else max_size * max_width / w
