#!/usr/bin/env python3
"""Draws the atlas pages of a skeleton and writes its atlas files.

    spine_art.py SKELETON.json OUT_DIR SVG_DIR

Every region the skeleton's attachments name is drawn at the size the attachment
gives (skeleton units are pixels of the full-scale page), packed on one page, and
rasterised three times: OUT_DIR/1/, OUT_DIR/0.5/ and OUT_DIR/0.25/ each get
NAME.png and NAME.atlas. The pictures are white or grey: the slots tint them.
"""

import json
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "generators"))
from prismo_art import font  # noqa: E402  (the art pipeline's text outlines)

SCALES = (("1", 1), ("0.5", 2), ("0.25", 4))
PADDING = 4          # between regions, in full-scale pixels (a multiple of 4 keeps SD exact)
PAGE_WIDTH = 2048

# --- letters ----------------------------------------------------------------------
# The logo's letters are Comfortaa Bold outlines with a 220-pixel cap height, each
# centred across its box with the middle of its capitals on the box's middle.
CAP_HEIGHT = 220.0


def _ink_x(d):
    """Left and right of a path's points (control points included: a little generous)."""
    xs = [float(v) for v in re.findall(r"-?\d+(?:\.\d+)?", d)][0::2]
    return min(xs), max(xs)


def letter(ch):
    def draw(w, h):
        size = CAP_HEIGHT / font.cap_height(1.0, "Bold")
        left, right = _ink_x(font.text_path(ch, 0, 0, size, "Bold", anchor="start"))
        d = font.text_path(ch, (w - (right - left)) / 2 - left, h / 2, size, "Bold", anchor="start")
        return '<path d="%s" fill="#fff"/>' % d
    return draw


def _fmt(v):
    s = "%.2f" % v
    s = s.rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


# --- balls --------------------------------------------------------------------------
def ball(w, h):
    r = min(w, h) / 2 - 2
    return ('<defs><radialGradient id="shade" cx="0.4" cy="0.35" r="0.7">'
            '<stop offset="0" stop-color="#fff"/><stop offset="0.7" stop-color="#f0f0f0"/>'
            '<stop offset="1" stop-color="#c4c4c4"/></radialGradient></defs>'
            '<circle cx="%s" cy="%s" r="%s" fill="url(#shade)"/>' % (_fmt(w / 2), _fmt(h / 2), _fmt(r)))


def shine(w, h):
    return ('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="#fff" fill-opacity="0.6"/>'
            % (_fmt(w / 2), _fmt(h / 2), _fmt(w / 2 - 2), _fmt(h / 2 - 2)))


DRAWINGS = {ch: letter(ch) for ch in "PRISMO"}
DRAWINGS.update({"ball": ball, "shine": shine})


# --- page -----------------------------------------------------------------------------
def regions_of(skeleton):
    """Region name -> (width, height), in the order the attachments name them."""
    regions = {}
    for slot, attachments in skeleton.get("attachments", {}).items():
        for name, a in attachments.items():
            region = a.get("region", name)
            size = (int(a["width"]), int(a["height"]))
            if size[0] != a["width"] or size[1] != a["height"] or size[0] % 4 or size[1] % 4:
                raise ValueError("%s/%s: the size must be whole multiples of 4" % (slot, name))
            if regions.setdefault(region, size) != size:
                raise ValueError("region %r is attached at two sizes" % region)
    return regions


def pack(regions):
    """Shelves, left to right; positions are multiples of 4."""
    x = y = PADDING
    shelf = 0
    placed = {}
    for name, (w, h) in regions.items():
        if x + w + PADDING > PAGE_WIDTH:
            x, y, shelf = PADDING, y + shelf + PADDING, 0
        placed[name] = (x, y, w, h)
        x += w + PADDING
        shelf = max(shelf, h)
    width = max(px + w for px, _, w, _ in placed.values()) + PADDING
    height = y + shelf + PADDING
    return placed, width, height


def page_svg(placed, width, height):
    body = []
    for name, (x, y, w, h) in placed.items():
        if name not in DRAWINGS:
            raise ValueError("no drawing for the region %r" % name)
        body.append('<g transform="translate(%d %d)">%s</g>' % (x, y, DRAWINGS[name](w, h)))
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">%s</svg>\n'
            % (width, height, width, height, "".join(body)))


def atlas_text(page, placed, width, height, div):
    lines = [page, "size: %d, %d" % (width // div, height // div)]
    for name, (x, y, w, h) in placed.items():
        lines += [name, "  xy: %d, %d" % (x // div, y // div), "  size: %d, %d" % (w // div, h // div)]
    return "\n".join(lines) + "\n"


def write_if_changed(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if os.path.exists(path):
        with open(path) as f:
            if f.read() == text:
                return
    with open(path, "w") as f:
        f.write(text)


def main(argv):
    if len(argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    skeleton_path, out_dir, svg_dir = argv[1:]
    name = os.path.splitext(os.path.basename(skeleton_path))[0]
    with open(skeleton_path) as f:
        skeleton = json.load(f)
    placed, width, height = pack(regions_of(skeleton))
    svg = os.path.join(svg_dir, name + ".svg")
    write_if_changed(svg, page_svg(placed, width, height))
    procs = []
    for folder, div in SCALES:
        png = os.path.join(out_dir, folder, name + ".png")
        write_if_changed(os.path.join(out_dir, folder, name + ".atlas"),
                         atlas_text(name + ".png", placed, width, height, div))
        procs.append(subprocess.Popen(["rsvg-convert", "-w", str(width // div), "-h", str(height // div),
                                       "-o", png, svg]))
    failed = [p.args for p in procs if p.wait() != 0]
    for args in failed:
        print("spine_art: failed: %s" % " ".join(args), file=sys.stderr)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
