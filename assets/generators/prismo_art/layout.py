"""Where the game puts each static part of the playfield, worked out the way
the gameplay layer does it from the pictures' own sizes.

World units here are container widths (CW), origin at the container's
lower-left corner, y up; the container is CH = 1.77 CW tall. Each part knows
its picture size in HDR pixels, so the same outline can be written in the
picture's pixels (for drawing and for the shape file) and in world units (for
checking that the field plays)."""

CH = 1.77


class Part:
    def __init__(self, name, px_w, px_h, drawn_w):
        self.name, self.px_w, self.px_h = name, px_w, px_h
        self.w = drawn_w                      # drawn width in CW
        self.scale = drawn_w / px_w           # CW per HDR pixel
        self.h = px_h * self.scale            # drawn height in CW
        self.cx = self.cy = 0.0

    @property
    def left(self):
        return self.cx - self.w / 2

    @property
    def right(self):
        return self.cx + self.w / 2

    @property
    def bottom(self):
        return self.cy - self.h / 2

    @property
    def top(self):
        return self.cy + self.h / 2

    def to_local(self, p):
        """World point to picture pixels relative to the centre, y up (shape file units)."""
        return ((p[0] - self.cx) / self.scale, (p[1] - self.cy) / self.scale)

    def to_svg(self, p):
        """World point to SVG user units of the picture (pixels from the top-left, y down)."""
        x, y = self.to_local(p)
        return (x + self.px_w / 2, self.px_h / 2 - y)

    def from_fraction(self, fx, fy):
        """A point given as fractions of the picture (0..1 from its lower-left corner)."""
        return (self.left + fx * self.w, self.bottom + fy * self.h)


# Picture sizes in HDR pixels (multiples of 4) and drawn widths from the game.
HILL = Part("container", 1536, 768, 1.0)
FLOOR = Part("bottom_part", 1536, 244, 1.0)
LEFT_TUBE = Part("left_tube", 844, 944, 0.549)
RIGHT_TUBE = Part("right_tube_final", 148, 1240, 0.09735)
CATCHER = Part("catcher_final", 344, 368, 0.225)

HILL.cx, HILL.cy = 0.5, CH - 0.15 * HILL.h
FLOOR.cx, FLOOR.cy = 0.5, FLOOR.h / 2
LEFT_TUBE.cx = LEFT_TUBE.w / 2
LEFT_TUBE.cy = HILL.bottom - LEFT_TUBE.h / 2
RIGHT_TUBE.cx = 1.0 - RIGHT_TUBE.w / 2
RIGHT_TUBE.cy = HILL.bottom - 0.36 * RIGHT_TUBE.h
CATCHER.cx = 1.0 - CATCHER.w / 2
CATCHER.cy = RIGHT_TUBE.cy - 0.54 * RIGHT_TUBE.h

PARTS = [HILL, FLOOR, LEFT_TUBE, RIGHT_TUBE, CATCHER]

# Things the game places that the geometry must respect.
BALL_R = 0.02                                  # balls are 0.04 CW wide
PLATFORM_Y = CH / 2 - 0.17 * CH                # from the container's bottom
FLOOR_LINE = FLOOR.cy + 0.515 * FLOOR.h        # a ball below this is lost
FAN_CENTER = (CATCHER.cx, CATCHER.cy - 0.1 * CATCHER.h)
FAN_R = 0.05
SPAWN_X = (0.15, 0.65)
SPAWN_Y = (CH - 0.0175 * CH, CH)


def tunnel_path():
    """The 19 tunnel points in world units (fractions of the left tube's picture)."""
    t = LEFT_TUBE
    w, h = 1.0, 1.0
    m = 0.093 * t.px_w            # in picture pixels; along y it is the same length
    mx = 0.093                    # as a fraction of the width
    my = m / t.px_h               # as a fraction of the height
    pts = [(0.91 * w, 0.975 * h), (0.885 * w, 0.9 * h), (0.8 * w, 0.875 * h)]
    pts += [(0.8 * w - k * mx, 0.875 * h) for k in range(1, 7)]
    pts += [(0.79 * w - 7 * mx, 0.86 * h), (0.086 * w, 0.785 * h)]
    pts += [(0.086 * w, 0.785 * h - k * my) for k in range(1, 7)]
    pts += [(0.11 * w, 0.785 * h - 7 * my), (0.2 * w, 0.0875 * h)]
    return [t.from_fraction(x, y) for x, y in pts]

