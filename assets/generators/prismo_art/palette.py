"""The colours the pictures are drawn in. Tinted pictures stay white and grey;
these are for the few that carry their own colour."""

WHITE = "#ffffff"
GOLD = (254, 221, 51)
PINK = (250, 48, 89)
PINK_LIGHT = (255, 122, 150)
PINK_DARK = (196, 24, 66)
PANEL = (15, 15, 15)
BACKDROP = (42, 42, 42)
STATIC = (86, 86, 86)
TEXT_DARK = (30, 30, 30)
GREY_MID = (128, 128, 128)
VIDEO = (250, 65, 195)


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))
